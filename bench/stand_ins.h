// What the benchmark runs the real Linux machine with instead of a terminal
// and a port: a console with no screen and no keys, a port that records every
// write, and a clock that ends the run at a deadline (and, for the baseline,
// never waits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/linux/console.h"
#include "platform/linux/key_reader.h"
#include "platform/linux/ports/port_output.h"
#include "platform/linux/program_clock.h"

namespace minutemark::bench {

// CLOCK_REALTIME in microseconds since the Unix epoch.
std::int64_t SystemMicros();

// Draws nowhere, reads no keys.
class QuietConsole final : public Console {
 public:
  void Draw(const TextScreen&) override {}
  KeyReader& keys() override { return keys_; }

 private:
  KeyReader keys_{-1};
};

struct PortWriteRecord {
  std::int64_t program_micros;  // the program clock's reading that the machine passed
  std::int64_t system_micros;   // CLOCK_REALTIME at the write, for a clock that is not the system's
  std::uint8_t value;
};

class RecordingPort final : public PortOutput {
 public:
  // Room for `expected` writes is taken up front, so that recording does not
  // allocate on the way to an edge.
  explicit RecordingPort(std::size_t expected) { writes_.reserve(expected); }
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;
  const std::vector<PortWriteRecord>& writes() const { return writes_; }

 private:
  std::vector<PortWriteRecord> writes_;
};

// Passes the inner clock through, and raises SIGTERM once it reads `end` or
// later, which the machine's signal handlers turn into the end of the program
// (as Escape would). kNever makes every wait return at once: the key poll then
// spins on the clock, the pure busy loop of a machine that cannot wait.
class RunClock final : public ProgramClock {
 public:
  enum class Waits { kUntilDeadline, kNever };
  RunClock(ProgramClock& inner, std::int64_t end, Waits waits)
      : inner_(inner), end_(end), waits_(waits) {}

  std::int64_t NowMicros() override { return inner_.NowMicros(); }
  std::int64_t SteadyMicros() override { return inner_.SteadyMicros(); }
  bool WaitUntil(std::int64_t deadline, int fd) override;

 private:
  ProgramClock& inner_;
  std::int64_t end_;
  Waits waits_;
  bool ended_ = false;
};

}  // namespace minutemark::bench
