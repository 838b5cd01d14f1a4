/*
 * Turns D0 of each written port byte into the level of one GPIO line. The constructor opens the
 * chip, checks the line number and requests the line, so a constructed object is ready for Write.
 * libgpiod's system errors are rethrown with the chip or line named.
 */
#include "platform/linux/ports/gpio_output.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

std::string WhatToDoAfterOpen(int error) {
  if (error == EACCES || error == EPERM) {
    return "join group gpio (or give /dev/gpiochip* a group by a udev rule), then log in again";
  }
  return "name a chip that gpiodetect lists (package gpiod)";
}

std::string WhatToDoAfterRequest(int error, const std::string& chip) {
  if (error == EBUSY) return "another program or a driver holds it (see gpioinfo " + chip + ")";
  return "check the line with gpioinfo " + chip;
}

}  // namespace

GpioOutput::GpioOutput(const std::string& chip, unsigned line, bool active_low,
                       std::unique_ptr<GpioCalls> calls)
    : name_("line " + std::to_string(line) + " of " + chip), calls_(std::move(calls)) {
  unsigned lines = 0;
  try {
    lines = calls_->OpenChip(chip);
  } catch (const std::system_error& e) {
    // The destructor does not run when the constructor throws, so each failure path handled here
    // calls Release itself.
    calls_->Release();
    const int error = e.code().value();
    throw SystemError(error, "gpio chip " + chip, WhatToDoAfterOpen(error));
  }
  // Lines count from 0: a chip with 54 lines takes 0 to 53. A chip with none gets its own text,
  // because lines - 1 is unsigned and would wrap.
  if (line >= lines) {
    calls_->Release();
    throw std::runtime_error("gpio chip " + chip + ": it has no line " + std::to_string(line) +
                             (lines == 0 ? std::string(", it has none")
                                         : " (lines 0 to " + std::to_string(lines - 1) + ")") +
                             "; name one of its lines");
  }
  try {
    // Logical 1 is D0 set: the idle level, so the start sends no pulse.
    calls_->RequestOutput(line, "minutemark", active_low, 1);
  } catch (const std::system_error& e) {
    calls_->Release();
    const int error = e.code().value();
    throw SystemError(error, "gpio " + name_, WhatToDoAfterRequest(error, chip));
  }
}

GpioOutput::~GpioOutput() { calls_->Release(); }

void GpioOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t) {
  try {
    // Other bits are dropped: FEh writes 0 and 01h writes 1. Active-low was settled in the
    // request, so the value is not inverted here.
    calls_->SetValue(value & 1);
  } catch (const std::system_error& e) {
    throw SystemError(e.code().value(), "gpio " + name_);
  }
}

}  // namespace minutemark
