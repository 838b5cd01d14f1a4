// The port byte on a serial port's modem lines: DTR follows D0 and RTS
// follows D1, so a pulse (0) drops both and the idle level (3) raises both.
// The lines keep the last byte's levels after the program ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/linux/ports/port_output.h"
#include "machine/linux/ports/serial_calls.h"

namespace minutemark {

class SerialOutput final : public PortOutput {
 public:
  // Opens `device` (e.g. /dev/ttyUSB0) and checks that it has modem lines.
  // A failure is thrown as std::runtime_error with one line naming the
  // device, the reason and what to do.
  explicit SerialOutput(const std::string& device,
                        std::unique_ptr<SerialCalls> calls = std::make_unique<SystemSerialCalls>());
  ~SerialOutput() override;
  SerialOutput(const SerialOutput&) = delete;
  SerialOutput& operator=(const SerialOutput&) = delete;

  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  [[noreturn]] void FailOpen(int error, const std::string& what_to_do);

  std::string device_;
  std::unique_ptr<SerialCalls> calls_;
  int fd_ = -1;
};

}  // namespace minutemark
