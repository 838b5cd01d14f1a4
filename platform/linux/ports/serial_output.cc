#include "platform/linux/ports/serial_output.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

const char* WhatToDoAfterOpen(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "join group dialout (sudo adduser $USER dialout, then log in again)";
    case EBUSY:
      return "another program holds it; end that one first";
    default:
      return "check the name (ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*)";
  }
}

}  // namespace

SerialOutput::SerialOutput(const std::string& device, SystemCalls& calls)
    : device_(device), calls_(calls) {
  // Non-blocking, so that the open does not wait for a carrier; no data
  // flows anyway. Opening raises DTR and RTS.
  fd_ = UniqueFd(calls_.Open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC), calls_);
  if (!fd_) {
    Fail(WhatToDoAfterOpen(errno));
  }

  termios attributes{};
  if (calls_.GetAttributes(fd_.get(), attributes) != 0) {
    Fail("it is not a serial port, name one such as /dev/ttyUSB0 or /dev/ttyS0");
  }
  // Without HUPCL the last close leaves DTR and RTS as the last byte set
  // them, as a parallel port keeps its data lines; CLOCAL, so that a dropped
  // carrier never hangs the port up.
  attributes.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  attributes.c_cflag |= CLOCAL;
  if (calls_.SetAttributes(fd_.get(), attributes) != 0) Fail("check the device");

  // The idle level, 3, at once; this also proves that the lines can be driven.
  int both = TIOCM_DTR | TIOCM_RTS;
  if (calls_.Ioctl(fd_.get(), TIOCMBIS, &both) != 0) {
    Fail("it has no modem lines to drive, use a port that wires out DTR and RTS");
  }
}

void SerialOutput::Fail(std::string_view what_to_do) const {
  ThrowSystemError("serial device", device_, what_to_do);
}

void SerialOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t) {
  int raise = ((value & 1) ? TIOCM_DTR : 0) | ((value & 2) ? TIOCM_RTS : 0);
  int drop = (TIOCM_DTR | TIOCM_RTS) & ~raise;
  // Lines going the same way change in one call, hence at the same moment.
  if ((raise != 0 && calls_.Ioctl(fd_.get(), TIOCMBIS, &raise) != 0) ||
      (drop != 0 && calls_.Ioctl(fd_.get(), TIOCMBIC, &drop) != 0)) {
    ThrowSystemError("serial device", device_);
  }
}

}  // namespace minutemark
