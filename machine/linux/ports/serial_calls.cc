/*
 * Passes each call straight to the kernel and keeps no state, so results and errno reach the
 * caller unchanged.
 */
#include "machine/linux/ports/serial_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace minutemark {

int SystemSerialCalls::Open(const char* path, int flags) { return ::open(path, flags); }

int SystemSerialCalls::GetAttributes(int fd, termios& attributes) {
  return ::tcgetattr(fd, &attributes);
}

int SystemSerialCalls::SetAttributes(int fd, const termios& attributes) {
  return ::tcsetattr(fd, TCSANOW, &attributes);
}

// TIOCMGET fills bits; TIOCMBIS and TIOCMBIC read from it which lines to change.
int SystemSerialCalls::ModemLines(int fd, unsigned long request, int& bits) {
  return ::ioctl(fd, request, &bits);
}

int SystemSerialCalls::Close(int fd) { return ::close(fd); }

}  // namespace minutemark
