// Clocks that stand in for the system's: one shifted by a fixed amount
// (--start, --offset), one that never waits (--fast).
#pragma once

#include <cstdint>

#include "platform/linux/program_clock.h"

namespace minutemark {

// The base clock plus `shift` microseconds, running at the base's rate.
class ShiftedClock final : public ProgramClock {
 public:
  ShiftedClock(ProgramClock& base, std::int64_t shift) : base_(base), shift_(shift) {}
  std::int64_t NowMicros() override { return base_.NowMicros() + shift_; }
  std::int64_t SteadyMicros() override { return base_.SteadyMicros(); }
  bool WaitUntil(std::int64_t deadline, int fd) override {
    return base_.WaitUntil(deadline - shift_, fd);
  }

 private:
  ProgramClock& base_;
  std::int64_t shift_;
};

// Time that passes only when the program would wait: every wait jumps to its
// deadline at once, so minutes of signal are made in a fraction of the time.
// Keys are still polled, without waiting. It never steps back, so it is its
// own steady scale: the Escape delay and a trace run on the jumps too.
class FastClock final : public ProgramClock {
 public:
  explicit FastClock(std::int64_t start) : now_(start) {}
  std::int64_t NowMicros() override { return now_; }
  std::int64_t SteadyMicros() override { return now_; }
  bool WaitUntil(std::int64_t deadline, int fd) override;
  bool Jumps() const override { return true; }

 private:
  std::int64_t now_;
};

}  // namespace minutemark
