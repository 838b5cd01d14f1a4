// A program clock the test sets by hand. `steady` is apart from `now`, so
// that a test can set the clock (a step moves `now` alone); Advance is time
// passing, on both. A wait returns at once; with `jumps`, as for a fast run,
// it first moves the clock to its deadline.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/linux/program_clock.h"

namespace minutemark::testing {

class HandClock final : public ProgramClock {
 public:
  explicit HandClock(std::int64_t start = 0) : now(start), steady(start) {}

  std::int64_t NowMicros() override { return now; }
  std::int64_t SteadyMicros() override { return steady; }
  bool WaitUntil(std::int64_t deadline, int fd) override {
    waited_for = deadline;
    waited_on.push_back(fd);
    if (jumps) Advance(deadline - now);
    return false;
  }
  bool Jumps() const override { return jumps; }
  std::int64_t GainedMicros() const override { return gained; }

  void Advance(std::int64_t micros) {
    now += micros;
    steady += micros;
  }

  std::int64_t now;
  std::int64_t steady;
  std::int64_t gained = 0;
  bool jumps = false;
  std::int64_t waited_for = 0;  // the last wait's deadline
  std::vector<int> waited_on;   // each wait's descriptor
};

}  // namespace minutemark::testing
