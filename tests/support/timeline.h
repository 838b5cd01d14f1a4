// Minutes of a time code laid end to end as the carrier's changes, and the
// changes cut back into minutes: how a test compares what a run sent (read
// from its trace or WAV) with the minutes it should have sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "encoder/minute_shape.h"
#include "tests/support/vcd_levels.h"

namespace minutemark::testing {

// The changes of `minutes` sent one after the other from `start_micros`.
inline std::vector<LevelChange> ChangesOf(const std::vector<MinuteShape>& minutes,
                                          std::int64_t start_micros) {
  std::vector<LevelChange> changes;
  std::int64_t second_start = start_micros;
  for (const MinuteShape& minute : minutes) {
    for (int s = 0; s < minute.length; ++s, second_start += 1'000'000) {
      const SecondShape& second = minute.seconds[s];
      const TracedLevel reduced = second.carrier_off ? TracedLevel::kOff : TracedLevel::kReduced;
      for (int i = 0; i < second.count; ++i) {
        AddChange(changes, {second_start + second.reduced[i].start_ms * 1000, reduced});
        AddChange(changes, {second_start + second.reduced[i].end_ms * 1000, TracedLevel::kFull});
      }
    }
  }
  return changes;
}

// The level just before `micros`.
inline TracedLevel LevelBefore(const std::vector<LevelChange>& changes, std::int64_t micros) {
  TracedLevel level = TracedLevel::kFull;
  for (const LevelChange& c : changes) {
    if (c.micros >= micros) break;
    level = c.level;
  }
  return level;
}

// The minute of `length` seconds from `start_micros`, read back from the
// changes: each second's reductions in milliseconds, rounded to `grain_ms`
// (a sent edge may land a tick of the program's clock late).
inline MinuteShape ShapeFrom(const std::vector<LevelChange>& changes, std::int64_t start_micros,
                             int length, int grain_ms) {
  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(length);
  auto ms_of = [&](std::int64_t micros, std::int64_t second_start) {
    const std::int64_t grain = grain_ms * 1000LL;
    const std::int64_t rounded = (micros - second_start + grain / 2) / grain * grain;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(rounded / 1000, 0, 1000));
  };
  for (int s = 0; s < length; ++s) {
    const std::int64_t from = start_micros + s * 1'000'000LL;
    const std::int64_t to = from + 1'000'000;
    SecondShape& second = minute.seconds[s];
    TracedLevel level = LevelBefore(changes, from + grain_ms * 500);
    std::int16_t reduced_from = 0;
    auto close = [&](std::int16_t end_ms) {
      if (level != TracedLevel::kFull && end_ms > reduced_from &&
          second.count < kMaxReducedIntervals) {
        second.reduced[second.count++] = {reduced_from, end_ms};
        second.carrier_off = second.carrier_off || level == TracedLevel::kOff;
      }
    };
    for (const LevelChange& c : changes) {
      const std::int16_t at = ms_of(c.micros, from);
      if (c.micros < from + grain_ms * 500 || c.micros >= to - grain_ms * 500) continue;
      if ((level == TracedLevel::kFull) != (c.level == TracedLevel::kFull)) {
        if (c.level == TracedLevel::kFull) {
          close(at);
        } else {
          reduced_from = at;
        }
      } else if (c.level != level) {  // reduced to off or back: one interval, keyed off
        second.carrier_off = true;
      }
      level = c.level;
    }
    close(1000);
  }
  return minute;
}

}  // namespace minutemark::testing
