/*
 * Forwards each call of the interface to the kernel or the C library without retrying, so an
 * interrupted call or a short transfer reaches the caller as it is. The class has no state, and
 * RealSystemCalls() can hand the same object to everyone.
 */
#include "platform/linux/system/system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace minutemark {
namespace {

class KernelCalls final : public SystemCalls {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    // The kernel uses `mode` only when the call creates a file, and cuts it by the umask: 0666
    // under 022 gives 0644.
    return ::open(path.c_str(), flags, mode);
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    return ::ioctl(fd, request, argument);
  }
  int Fcntl(int fd, int command, int argument) override { return ::fcntl(fd, command, argument); }
  int GetAttributes(int fd, termios& attributes) override { return ::tcgetattr(fd, &attributes); }
  int SetAttributes(int fd, const termios& attributes) override {
    return ::tcsetattr(fd, TCSANOW, &attributes);
  }
  int Status(int fd, struct stat& status) override { return ::fstat(fd, &status); }
  ssize_t Read(int fd, void* bytes, std::size_t size) override { return ::read(fd, bytes, size); }
  ssize_t Write(int fd, const void* bytes, std::size_t size, off_t at) override {
    // Only write moves the file position; pwrite leaves it where it was.
    return at < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, at);
  }
  int Truncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  DIR* OpenDirectory(const std::string& path) override { return ::opendir(path.c_str()); }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

SystemCalls& RealSystemCalls() {
  static KernelCalls calls;
  return calls;
}

}  // namespace minutemark
