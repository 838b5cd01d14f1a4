/*
 * Passes device calls straight to the system through one shared object that holds no state.
 */
#include "machine/linux/ports/device_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace minutemark {
namespace {

class SystemCalls final : public DeviceCalls {
 public:
  // No mode is passed on, so `flags` must not include O_CREAT.
  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    return ::ioctl(fd, request, argument);
  }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

DeviceCalls& SystemDeviceCalls() {
  static SystemCalls calls;
  return calls;
}

}  // namespace minutemark
