// Records the device calls of a port output and fails a chosen one.
#pragma once

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "machine/linux/ports/device_calls.h"

namespace minutemark {

class FakeDeviceCalls final : public DeviceCalls {
 public:
  static constexpr int kFd = 7;

  // The calls as "open PATH", "close 7", "PPCLAIM 7", "PPDATADIR 7 0", "PPWDATA 7 3".
  std::vector<std::string> log;
  // The first call whose log text starts with this fails with fail_errno.
  std::string fail_on;
  int fail_errno = 0;

  int Open(const std::string& path, int) override { return Answer("open " + path, kFd); }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    std::string text = RequestName(request) + " " + std::to_string(fd);
    if (request == PPWDATA) text += " " + std::to_string(*static_cast<unsigned char*>(argument));
    if (request == PPDATADIR) text += " " + std::to_string(*static_cast<int*>(argument));
    return Answer(text, 0);
  }
  int Close(int fd) override { return Answer("close " + std::to_string(fd), 0); }

 private:
  static std::string RequestName(unsigned long request) {
    switch (request) {
      case PPEXCL:
        return "PPEXCL";
      case PPCLAIM:
        return "PPCLAIM";
      case PPRELEASE:
        return "PPRELEASE";
      case PPWDATA:
        return "PPWDATA";
      case PPDATADIR:
        return "PPDATADIR";
      default:
        return "ioctl " + std::to_string(request);
    }
  }

  int Answer(const std::string& text, int result) {
    log.push_back(text);
    if (!fail_on.empty() && text.compare(0, fail_on.size(), fail_on) == 0) {
      fail_on.clear();
      errno = fail_errno;
      return -1;
    }
    return result;
  }
};

}  // namespace minutemark
