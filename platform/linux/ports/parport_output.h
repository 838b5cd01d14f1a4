// The data register of a parallel port, written through the kernel's ppdev
// driver (/dev/parportN), so that no port I/O privilege is needed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/linux/ports/port_output.h"
#include "platform/linux/system/descriptor.h"
#include "platform/linux/system/system_calls.h"
#include "platform/linux/system/system_error.h"

namespace minutemark {

// Opening or claiming the port failed; code() carries the errno, what() the
// line for the user with what usually lies behind that errno.
class ParportError : public SystemError {
 public:
  enum class Step { kOpen, kClaim };
  // `what_to_do` empty: the way out that fits the step and the error.
  ParportError(int error, const std::string& what_failed, const std::string& what_to_do, Step step);
  Step step() const { return step_; }

 private:
  Step step_;
};

class ParportOutput final : public PortOutput {
 public:
  // Opens the node and claims the port, exclusively, for the whole run: no
  // other driver may then touch the data lines between two pulses, and the
  // claim fails at once instead of waiting when someone else has the port.
  // `port`, when given, says in errors which port the node stands for
  // ("the port at 378h").
  ParportOutput(SystemCalls& calls, std::string device, const std::string& port = "");
  // Releases the port and closes the node; the data lines keep their level.
  ~ParportOutput() override;

  ParportOutput(const ParportOutput&) = delete;
  ParportOutput& operator=(const ParportOutput&) = delete;

  // The node already stands for the chosen port, so `address` is not used.
  // A failed write throws std::system_error.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  SystemCalls& calls_;
  std::string device_;
  UniqueFd fd_;
};

}  // namespace minutemark
