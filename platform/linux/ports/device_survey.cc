/*
 * Answers the listing's questions from the running system: system calls for node permissions, the
 * library wrappers for GPIO and sound. In a build without a library its maker throws, so callers
 * check for that first.
 */
#include "platform/linux/ports/device_survey.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/linux/ports/optional_libraries.h"

namespace minutemark {
namespace {

// A gid with no readable entry, or one too long for the buffer, comes back as its number, so the
// text is not empty.
std::string GroupName(gid_t gid) {
  std::vector<char> buffer(4096);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

}  // namespace

NodeAccess SystemDeviceSurvey::Access(const std::string& path) {
  // AT_EACCESS tests the effective ids, as a real open would. The group stays "" when stat fails.
  NodeAccess access{::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0, ""};
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) access.group = GroupName(status.st_gid);
  return access;
}

std::unique_ptr<GpioCalls> SystemDeviceSurvey::NewGpioCalls() { return NewLibgpiodCalls(); }

std::vector<PlaybackPcm> SystemDeviceSurvey::PlaybackPcms() { return AlsaPlaybackPcms(); }

std::unique_ptr<AudioDevice> SystemDeviceSurvey::NewAudioDevice() { return NewAlsaDevice(); }

}  // namespace minutemark
