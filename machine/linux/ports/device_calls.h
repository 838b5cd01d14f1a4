// The system calls a port output makes on its device node, behind a seam so
// that tests can record them and fail any one with a chosen errno.
#pragma once

#include <string>

namespace minutemark {

class DeviceCalls {
 public:
  virtual ~DeviceCalls() = default;

  // Each answers as the system call does: -1 with errno set on failure.
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual int Close(int fd) = 0;
};

// The real open(2), ioctl(2) and close(2).
DeviceCalls& SystemDeviceCalls();

}  // namespace minutemark
