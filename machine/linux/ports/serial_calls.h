// The system calls the serial output makes, behind a seam so that tests can
// record them and fail them with an errno of their choice.
#pragma once

#include <termios.h>

namespace minutemark {

class SerialCalls {
 public:
  virtual ~SerialCalls() = default;
  // Each is the system call of its name: its result, or -1 with errno set.
  virtual int Open(const char* path, int flags) = 0;
  virtual int GetAttributes(int fd, termios& attributes) = 0;        // tcgetattr
  virtual int SetAttributes(int fd, const termios& attributes) = 0;  // tcsetattr, at once
  // ioctl TIOCMGET, TIOCMBIS or TIOCMBIC with the modem-line bits (TIOCM_*).
  virtual int ModemLines(int fd, unsigned long request, int& bits) = 0;
  virtual int Close(int fd) = 0;
};

// The kernel's calls.
class SystemSerialCalls final : public SerialCalls {
 public:
  int Open(const char* path, int flags) override;
  int GetAttributes(int fd, termios& attributes) override;
  int SetAttributes(int fd, const termios& attributes) override;
  int ModemLines(int fd, unsigned long request, int& bits) override;
  int Close(int fd) override;
};

}  // namespace minutemark
