// The system calls the outputs make on their device nodes, behind one seam so
// that tests can record them and fail any one with a chosen errno.
#pragma once

#include <termios.h>

#include <string>

namespace minutemark {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // Each answers as the call of its name does: its result, or -1 with errno set.
  virtual int Open(const std::string& path, int flags) = 0;              // open(2)
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;  // ioctl(2)
  virtual int GetAttributes(int fd, termios& attributes) = 0;            // tcgetattr(3)
  virtual int SetAttributes(int fd, const termios& attributes) = 0;      // tcsetattr(3), at once
  virtual int Close(int fd) = 0;                                         // close(2)
};

// The kernel's calls.
SystemCalls& RealSystemCalls();

}  // namespace minutemark
