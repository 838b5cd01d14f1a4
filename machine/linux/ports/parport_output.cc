#include "machine/linux/ports/parport_output.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <utility>

namespace minutemark {

ParportOutput::ParportOutput(DeviceCalls& calls, std::string device)
    : calls_(calls), device_(std::move(device)) {
  fd_ = calls_.Open(device_, O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw ParportError(ParportError::Step::kOpen, errno, "cannot open " + device_);
  // PPEXCL only takes effect with the registration that PPCLAIM makes.
  if (calls_.Ioctl(fd_, PPEXCL, nullptr) != 0 || calls_.Ioctl(fd_, PPCLAIM, nullptr) != 0) {
    const int error = errno;
    calls_.Close(fd_);
    throw ParportError(ParportError::Step::kClaim, error, "cannot claim " + device_);
  }
  // A bidirectional port that its last user left reading would not drive
  // the data lines at all.
  int forward = 0;
  if (calls_.Ioctl(fd_, PPDATADIR, &forward) != 0) {
    const int error = errno;
    calls_.Ioctl(fd_, PPRELEASE, nullptr);
    calls_.Close(fd_);
    throw ParportError(ParportError::Step::kClaim, error, "cannot claim " + device_);
  }
}

ParportOutput::~ParportOutput() {
  calls_.Ioctl(fd_, PPRELEASE, nullptr);
  calls_.Close(fd_);
}

void ParportOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t) {
  unsigned char data = value;
  if (calls_.Ioctl(fd_, PPWDATA, &data) != 0) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot set the data lines of " + device_);
  }
}

}  // namespace minutemark
