// The port byte's D0 on one GPIO line: high while D0 is set, low during a
// pulse, or the other way round when active-low. The line is requested once,
// as an output for "minutemark", and released when the output goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/linux/ports/gpio_calls.h"
#include "platform/linux/ports/optional_libraries.h"
#include "platform/linux/ports/port_output.h"

namespace minutemark {

class GpioOutput final : public PortOutput {
 public:
  // Requests `line` of `chip` (gpiochip0 or /dev/gpiochip0) at the idle
  // level. A failure is thrown as one line naming the chip or line, the
  // reason and what to do: a SystemError when libgpiod failed.
  GpioOutput(const std::string& chip, unsigned line, bool active_low,
             std::unique_ptr<GpioCalls> calls = NewLibgpiodCalls());
  ~GpioOutput() override;
  GpioOutput(const GpioOutput&) = delete;
  GpioOutput& operator=(const GpioOutput&) = delete;

  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  std::string name_;  // "line 17 of gpiochip0"
  std::unique_ptr<GpioCalls> calls_;
};

}  // namespace minutemark
