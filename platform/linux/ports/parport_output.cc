/*
 * Drives a parallel port's eight data lines with ioctls on a ppdev node that stays open and
 * claimed for the object's life. The constructor opens, claims and turns the lines to output, in
 * that order, and a failing step throws an error whose advice depends on both the step and errno.
 * After that each write is a single ioctl.
 */
#include "platform/linux/ports/parport_output.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <utility>

namespace minutemark {
namespace {

// What usually lies behind a failure of ppdev, and the way out.
std::string WhatToDo(ParportError::Step step, int error) {
  if (step == ParportError::Step::kOpen) {
    switch (error) {
      case ENOENT:
        return "load the driver: modprobe ppdev";
      case EACCES:
      case EPERM:
        return "join group lp: adduser $USER lp, then log in again";
      case ENXIO:
      case ENODEV:
        return "no port behind this node";
      default:
        return "";
    }
  }
  // Only a failed claim gets here, since every branch above returns. ENXIO thus reads differently:
  // no port at the open, a port already taken at the claim.
  switch (error) {
    case ENXIO:
    case EBUSY:
      return "another program or driver has the port; unload the printer driver: modprobe -r lp";
    case ENOTTY:
    case EINVAL:
      return "not a ppdev parallel port node";
    default:
      return "";
  }
}

}  // namespace

ParportError::ParportError(int error, const std::string& what_failed, const std::string& what_to_do,
                           Step step)
    : SystemError(error, what_failed, what_to_do.empty() ? WhatToDo(step, error) : what_to_do),
      step_(step) {}

ParportOutput::ParportOutput(SystemCalls& calls, std::string device, const std::string& port)
    : calls_(calls), device_(std::move(device)) {
  // Uses device_, as the parameter has been moved from; gives for example "/dev/parport0 (the port
  // at 378h)".
  const std::string name = port.empty() ? device_ : device_ + " (" + port + ")";
  fd_ = UniqueFd(calls_.Open(device_, O_RDWR | O_CLOEXEC), calls_);
  if (!fd_) ThrowSystemError<ParportError>("cannot open", name, {}, ParportError::Step::kOpen);
  // PPEXCL only takes effect with the registration that PPCLAIM makes.
  if (calls_.Ioctl(fd_.get(), PPEXCL, nullptr) != 0 ||
      calls_.Ioctl(fd_.get(), PPCLAIM, nullptr) != 0) {
    ThrowSystemError<ParportError>("cannot claim", name, {}, ParportError::Step::kClaim);
  }
  // A bidirectional port that its last user left reading would not drive
  // the data lines at all.
  int forward = 0;
  if (calls_.Ioctl(fd_.get(), PPDATADIR, &forward) != 0) {
    const int error = errno;  // kept across the release
    // The destructor does not run when the constructor throws, so the claim is given back here.
    calls_.Ioctl(fd_.get(), PPRELEASE, nullptr);
    errno = error;
    ThrowSystemError<ParportError>("cannot claim", name, {}, ParportError::Step::kClaim);
  }
}

ParportOutput::~ParportOutput() { calls_.Ioctl(fd_.get(), PPRELEASE, nullptr); }

// All eight lines go out in one byte, bit 0 as D0.
void ParportOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t) {
  unsigned char data = value;
  if (calls_.Ioctl(fd_.get(), PPWDATA, &data) != 0) {
    ThrowSystemError("cannot set the data lines of", device_);
  }
}

}  // namespace minutemark
