// The system clock as the program reads it, with the leap seconds counted
// in. Linux inserts one by stepping its clock back a second at the UTC
// midnight after it, so that 23:59:59 comes twice; a clock smeared by its
// time server, or one whose client does not hand the leap second to the
// kernel, never steps. Either way this clock runs on, a second ahead of the
// system's from then on, and the machine's LeapTimeline names the second it
// gained 23:59:60: no second is sent twice, and the minute has 61.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/linux/program_clock.h"

namespace minutemark {

class LeapStepClock final : public ProgramClock {
 public:
  // `inserted`: POSIX seconds of the UTC midnights after the leap seconds due.
  LeapStepClock(ProgramClock& system, std::vector<std::int64_t> inserted);

  std::int64_t NowMicros() override;
  std::int64_t SteadyMicros() override { return system_.SteadyMicros(); }
  bool WaitUntil(std::int64_t deadline, int fd) override {
    return system_.WaitUntil(deadline - ahead_, fd);
  }
  // The leap seconds the system clock did not repeat.
  std::int64_t GainedMicros() const override { return gained_; }
  // Where a system clock that did not step back is taken to have left the
  // leap second out: this clock jumps a second ahead then.
  std::int64_t MayJumpAfter(std::int64_t now) override;
  bool Jumps() const override { return system_.Jumps(); }

  // How long after the midnight the system clock may still read on before a
  // step back that repeats 23:59:59: the kernel applies it at its next tick.
  static constexpr std::int64_t kStepGraceMicros = 250'000;

 private:
  ProgramClock& system_;
  std::vector<std::int64_t> midnights_;  // micros, sorted: those still ahead
  std::size_t next_ = 0;                 // the first of them not yet passed
  std::int64_t ahead_ = 0;               // micros gained on the system clock
  std::int64_t gained_ = 0;              // of them, those it did not step back
  std::int64_t last_;                    // the system clock's last reading
};

}  // namespace minutemark
