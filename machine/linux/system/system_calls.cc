/*
 * Forwards the interface's calls straight to the system and hands out one shared object for them.
 */
#include "machine/linux/system/system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace minutemark {
namespace {

class KernelCalls final : public SystemCalls {
 public:
  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    return ::ioctl(fd, request, argument);
  }
  int GetAttributes(int fd, termios& attributes) override { return ::tcgetattr(fd, &attributes); }
  int SetAttributes(int fd, const termios& attributes) override {
    // TCSANOW applies the change without waiting for pending output to drain.
    return ::tcsetattr(fd, TCSANOW, &attributes);
  }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

SystemCalls& RealSystemCalls() {
  // Built on the first call, so it is ready whenever a UniqueFd takes its address.
  static KernelCalls calls;
  return calls;
}

}  // namespace minutemark
