/*
 * Turns an I/O address into a device node by scanning the kernel's parport directory. Listing
 * collects and sorts the ports first, then reads each one's base address, so a failed read stays
 * with its own port instead of ending the scan. The lookup takes the first match in that order, or
 * builds its explanation from what the scan found.
 */
#include "machine/linux/ports/parport_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace minutemark {
namespace {

// The N of "parportN", or none for other entries ("default", ".", "..").
std::optional<int> PortNumber(const std::string& name) {
  constexpr const char kPrefix[] = "parport";
  constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;
  // A bare "parport" is rejected too, since no number follows.
  if (name.compare(0, kPrefixLength, kPrefix) != 0 || name.size() == kPrefixLength) return {};
  int number = 0;
  for (std::size_t i = kPrefixLength; i < name.size(); ++i) {
    // Checking before the multiplication bounds the result at 99999, so the int cannot overflow
    // however long the name is.
    if (name[i] < '0' || name[i] > '9' || number > 9999) return {};
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// The base address in the file, or errno (EINVAL when it holds no number).
int ReadBaseAddress(const std::string& path, unsigned long& base) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char text[64] = {};
  const ssize_t got = ::read(fd, text, sizeof(text) - 1);
  // Saved before close, which may overwrite errno.
  const int read_error = got < 0 ? errno : 0;
  ::close(fd);
  if (read_error != 0) return read_error;
  char* end = nullptr;
  // strtoul reports overflow only through errno and never clears it, so a stale value would look
  // like a failure.
  errno = 0;
  base = std::strtoul(text, &end, 10);
  // A separator must follow the digits: "888\t1912\n" stops at the tab and gives 888, while an
  // empty file or a number cut off by the buffer gives EINVAL.
  if (end == text || errno != 0 || (*end != '\t' && *end != ' ' && *end != '\n')) return EINVAL;
  return 0;
}

}  // namespace

std::string HexAddress(std::uint16_t address) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int digit = (address >> shift) & 0xF;
    // Leading zeros are dropped but the last digit always stays: 0x0378 gives "378h" and 0 gives
    // "0h".
    if (digit != 0 || !text.empty() || shift == 0) text += kDigits[digit];
  }
  return text + "h";
}

KernelParports ListKernelParports(const std::string& proc_root) {
  KernelParports listed;
  listed.directory = proc_root + "/sys/dev/parport";
  DIR* dir = ::opendir(listed.directory.c_str());
  if (dir == nullptr) {
    listed.error = errno;
    return listed;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (const std::optional<int> number = PortNumber(name)) {
      listed.ports.push_back({*number, name, 0, 0, listed.directory + "/" + name + "/base-addr"});
    }
  }
  ::closedir(dir);
  // readdir promises no order; FindParport relies on this one to return the lowest N.
  std::sort(listed.ports.begin(), listed.ports.end(),
            [](const KernelParport& a, const KernelParport& b) { return a.number < b.number; });
  for (KernelParport& port : listed.ports) {
    port.read_error = ReadBaseAddress(port.base_file, port.base);
  }
  return listed;
}

std::string BaseAddressText(unsigned long base) {
  return base <= 0xFFFF ? HexAddress(static_cast<std::uint16_t>(base)) : std::to_string(base);
}

ParportLookup FindParport(std::uint16_t address, const std::string& proc_root) {
  const KernelParports kernel = ListKernelParports(proc_root);
  if (kernel.error != 0) {
    std::string problem = kernel.directory + ": " + std::strerror(kernel.error);
    if (kernel.error == ENOENT) problem += " (no parallel port driver loaded: modprobe parport_pc)";
    return {"", problem};
  }
  std::string listed;
  std::string unreadable;
  for (const KernelParport& port : kernel.ports) {
    if (port.read_error != 0) {
      if (unreadable.empty()) {
        unreadable = "cannot read " + port.base_file + ": " + std::strerror(port.read_error);
      }
      continue;
    }
    // Compared at full width, so a base of 0x10378 does not pass for 378h.
    if (port.base == address) return {"/dev/" + port.name, ""};
    listed += (listed.empty() ? "" : ", ") + port.name + " at " + BaseAddressText(port.base);
  }
  // With ports at 888 and 632 and 3BCh wanted, this reads "the kernel lists parport0 at 378h,
  // parport1 at 278h".
  std::string problem =
      listed.empty() ? "the kernel lists no parallel port" : "the kernel lists " + listed;
  if (!unreadable.empty()) problem += "; " + unreadable;
  return {"", problem};
}

}  // namespace minutemark
