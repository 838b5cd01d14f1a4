/*
 * Reads through a directory once, keeps the entries whose name is the prefix followed by a short
 * number, and sorts them by that number. A directory that cannot be opened gives an empty list and
 * the error.
 */
#include "platform/linux/system/directory.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace minutemark {
namespace {

struct CloseDirectory {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirectoryHandle = std::unique_ptr<DIR, CloseDirectory>;

// Keeps numbers to 999999 at most, so std::stol cannot overflow a long.
constexpr std::size_t kMostDigits = 6;

}  // namespace

NumberedListing ListNumbered(const std::string& directory, const std::string& prefix,
                             SystemCalls& calls) {
  NumberedListing listed;
  const DirectoryHandle dir(calls.OpenDirectory(directory));
  if (!dir) {
    listed.error = errno;
    return listed;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    // The bare prefix is refused here, so std::stol never gets an empty string.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + kMostDigits ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
      continue;
    }
    listed.entries.push_back({name, std::stol(name.substr(prefix.size()))});
  }
  std::sort(listed.entries.begin(), listed.entries.end(),
            [](const NumberedEntry& a, const NumberedEntry& b) { return a.number < b.number; });
  return listed;
}

}  // namespace minutemark
