// What the GPIO output asks of libgpiod, behind a seam so that tests can
// record the calls and fail them with an errno of their choice. libgpiod's
// own (NewLibgpiodCalls) is in optional_libraries.h.
#pragma once

#include <string>

namespace minutemark {

class GpioCalls {
 public:
  virtual ~GpioCalls() = default;
  // Opens a chip by name (gpiochip0), path, label or number and returns its
  // number of lines. Failures throw std::system_error with the errno.
  virtual unsigned OpenChip(const std::string& chip) = 0;
  // Requests line `offset` of the open chip as an output for `consumer`, at
  // the logical `value` (inverted on the wire when `active_low`).
  virtual void RequestOutput(unsigned offset, const std::string& consumer, bool active_low,
                             int value) = 0;
  virtual void SetValue(int value) = 0;  // logical, like RequestOutput's
  virtual void Release() noexcept = 0;   // the line, then the chip
};

}  // namespace minutemark
