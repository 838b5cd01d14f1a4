/*
 * Adds a second to the system's readings for each listed midnight, once a reading steps back into
 * the second before it or passes it by the grace. Only NowMicros moves on to the next midnight.
 */
#include "platform/linux/leap_step_clock.h"

#include <algorithm>

namespace minutemark {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

}  // namespace

LeapStepClock::LeapStepClock(ProgramClock& system, std::vector<std::int64_t> inserted)
    : system_(system), last_(system.NowMicros()) {
  std::sort(inserted.begin(), inserted.end());
  for (std::int64_t midnight : inserted) {
    // Without this test, a midnight already past would add its second at the first reading.
    if (midnight * kSecond > last_) midnights_.push_back(midnight * kSecond);
  }
}

std::int64_t LeapStepClock::NowMicros() {
  const std::int64_t now = system_.NowMicros();
  while (next_ < midnights_.size()) {
    const std::int64_t midnight = midnights_[next_];
    // Back into the last second before the midnight, from within it or just past it.
    const bool repeated =
        now < last_ && last_ >= midnight - kSecond && now >= midnight - kSecond && now < midnight;
    const bool left_out = now >= midnight + kStepGraceMicros;
    if (!repeated && !left_out) break;
    // A step from 0.1 s past midnight to 0.9 s before it still reads 0.1 s past.
    ahead_ += kSecond;
    if (!repeated) gained_ += kSecond;
    ++next_;
  }
  last_ = now;
  return now + ahead_;
}

std::int64_t LeapStepClock::MayJumpAfter(std::int64_t now) {
  if (next_ == midnights_.size()) return INT64_MAX;
  const std::int64_t jump = midnights_[next_] + kStepGraceMicros + ahead_;
  return jump > now ? jump : INT64_MAX;
}

}  // namespace minutemark
