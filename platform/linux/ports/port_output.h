// Where the program's port writes go on a hosted machine: a parallel port
// device, a trace file, nothing, ... Each realisation is small and separate;
// the machine hands every PortWrite of the core to one of them.
#pragma once

#include <cstdint>

namespace minutemark {

class PortOutput {
 public:
  virtual ~PortOutput() = default;

  // Sets the data lines D0..D7 to `value`. `micros` is the reading of the
  // program's clock at the write, in microseconds since the Unix epoch (the
  // clock may be shifted or run fast, so this is not always the system time).
  // Errors at the device are thrown as std::system_error.
  virtual void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) = 0;
  // A second of a code that keys the carrier's phase begins at `micros` (on
  // the clock of Write, in the same order), keying `bit`. Only the outputs
  // that make the carrier, and the trace, take it; errors as for Write.
  virtual void PhaseSecond(bool /*bit*/, std::int64_t /*micros*/) {}

  // Once every output of the run is open: an output to a file creates or
  // empties it only now, so that a setup that fails leaves it as it was.
  // Throws std::system_error.
  virtual void Begin() {}
  // Writes out what the output has held back, at the end of a run; errors
  // as for Write. Most hold nothing back.
  virtual void Flush() {}
};

class NullPortOutput final : public PortOutput {
 public:
  void Write(std::uint16_t, std::uint8_t, std::int64_t) override {}
};

}  // namespace minutemark
