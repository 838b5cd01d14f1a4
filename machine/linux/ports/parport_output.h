// The data register of a parallel port, written through the kernel's ppdev
// driver (/dev/parportN), so that no port I/O privilege is needed.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "machine/linux/ports/device_calls.h"
#include "machine/linux/ports/port_output.h"

namespace minutemark {

// Opening or claiming the port failed; code() carries the errno.
class ParportError : public std::system_error {
 public:
  enum class Step { kOpen, kClaim };
  ParportError(Step step, int error, const std::string& what)
      : std::system_error(error, std::generic_category(), what), step_(step) {}
  Step step() const { return step_; }

 private:
  Step step_;
};

class ParportOutput final : public PortOutput {
 public:
  // Opens the node and claims the port, exclusively, for the whole run: no
  // other driver may then touch the data lines between two pulses, and the
  // claim fails at once instead of waiting when someone else has the port.
  ParportOutput(DeviceCalls& calls, std::string device);
  // Releases the port and closes the node; the data lines keep their level.
  ~ParportOutput() override;

  ParportOutput(const ParportOutput&) = delete;
  ParportOutput& operator=(const ParportOutput&) = delete;

  // The node already stands for the chosen port, so `address` is not used.
  // A failed write throws std::system_error.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  DeviceCalls& calls_;
  std::string device_;
  int fd_ = -1;
};

}  // namespace minutemark
