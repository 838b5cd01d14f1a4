// The port byte on a serial port's modem lines: DTR follows D0 and RTS
// follows D1, so a pulse (0) drops both and the idle level (3) raises both.
// The lines keep the last byte's levels after the program ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/linux/ports/port_output.h"
#include "platform/linux/system/descriptor.h"
#include "platform/linux/system/system_calls.h"

namespace minutemark {

class SerialOutput final : public PortOutput {
 public:
  // Opens `device` (e.g. /dev/ttyUSB0) and checks that it has modem lines.
  // A failure is thrown as SystemError: the device, the reason, what to do.
  explicit SerialOutput(const std::string& device, SystemCalls& calls = RealSystemCalls());
  SerialOutput(const SerialOutput&) = delete;
  SerialOutput& operator=(const SerialOutput&) = delete;

  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  // Throws errno; `what_to_do` is a view, so that passing it cannot touch errno first.
  [[noreturn]] void Fail(std::string_view what_to_do) const;

  std::string device_;
  SystemCalls& calls_;
  UniqueFd fd_;
};

}  // namespace minutemark
