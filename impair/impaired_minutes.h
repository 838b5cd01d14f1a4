// The faults in a run: the filter the minute cycle hands each minute to. It
// places the minute on the program's clock, so that the sound output's noise
// and fading (if any) come in the same minutes, and keeps what it did for
// the log line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "control/minute_filter.h"
#include "impair/impairments.h"
#include "impair/sound_faults.h"

namespace minutemark {

// The program clock's reading, in microseconds since the Unix epoch.
using ClockReading = std::function<std::int64_t()>;

class ImpairedMinutes final : public MinuteFilter {
 public:
  // `sound` may be null: an output without samples.
  ImpairedMinutes(Impairments& faults, ClockReading now, SoundFaults* sound)
      : faults_(faults), now_(std::move(now)), sound_(sound) {}

  // Called in second 59: the minute begins when the clock next passes the
  // half second, as every second does.
  void FilterMinute(MinuteShape& minute) override;

  // The faults of the last minute filtered, "" when it went out whole.
  const std::string& note() const { return note_; }
  // Its seconds whose signal the faults changed: bit s for second s.
  std::uint64_t changed_seconds() const { return changed_; }

 private:
  Impairments& faults_;
  ClockReading now_;
  SoundFaults* sound_;
  std::string note_;
  std::uint64_t changed_ = 0;
};

// The first moment after `micros` at which a clock rounded to the nearest
// second turns to its next second.
std::int64_t NextSecondTurn(std::int64_t micros);

}  // namespace minutemark
