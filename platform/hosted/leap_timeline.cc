#include "platform/hosted/leap_timeline.h"

#include <algorithm>
#include <limits>

#include "machine/local_time.h"

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// Midnights beyond this many seconds from 1970 (some 146,000 years) are no
// date the program can reach; dropped, so that counting them in microseconds
// cannot overflow.
constexpr std::int64_t kFarthest = std::numeric_limits<std::int64_t>::max() / kMicrosPerSecond / 2;

}  // namespace

LeapTimeline::LeapTimeline(std::vector<std::int64_t> inserted, std::int64_t origin_micros)
    : inserted_(std::move(inserted)) {
  std::erase_if(inserted_, [](std::int64_t midnight) {
    return midnight > kFarthest || midnight < -kFarthest;
  });
  std::sort(inserted_.begin(), inserted_.end());
  inserted_.erase(std::unique(inserted_.begin(), inserted_.end()), inserted_.end());
  const std::int64_t origin = FloorDiv(origin_micros, kMicrosPerSecond);
  first_ahead_ = static_cast<std::size_t>(
      std::upper_bound(inserted_.begin(), inserted_.end(), origin) - inserted_.begin());
}

CivilMoment LeapTimeline::CivilAcrossLeapSeconds(std::int64_t clock_micros) const {
  // The k-th leap second after the origin (k from 0) takes the clock's
  // second that begins k seconds after its midnight on the POSIX scale.
  std::int64_t passed = 0;  // leap seconds behind the reading
  for (std::size_t i = first_ahead_; i < inserted_.size(); ++i) {
    const std::int64_t leap_start = (inserted_[i] + passed) * kMicrosPerSecond;
    if (clock_micros < leap_start) break;
    if (clock_micros < leap_start + kMicrosPerSecond) {
      return {clock_micros - (passed + 1) * kMicrosPerSecond, true};
    }
    ++passed;
  }
  return {clock_micros - passed * kMicrosPerSecond, false};
}

int LeapTimeline::PassedBy(std::int64_t clock_micros) const {
  int passed = 0;
  for (std::size_t i = first_ahead_; i < inserted_.size(); ++i) {
    // The leap second's clock second, as in CivilAcrossLeapSeconds, is over.
    if (clock_micros < (inserted_[i] + passed + 1) * kMicrosPerSecond) break;
    ++passed;
  }
  return passed;
}

LeapSecondAhead LeapTimeline::NextAfter(std::int64_t posix_minute) const {
  // A leap second ends the minute that begins 60 s before its midnight.
  const auto next = std::lower_bound(inserted_.begin(), inserted_.end(), posix_minute + 60);
  if (next == inserted_.end()) return {};
  const std::int64_t minutes = (*next - 60 - posix_minute) / 60;
  constexpr std::int64_t kFarAhead = std::numeric_limits<std::int32_t>::max();
  return {static_cast<std::int32_t>(std::min(minutes, kFarAhead)), 1};
}

}  // namespace minutemark
