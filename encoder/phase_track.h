// The phase symbols of one minute, one per second, beside the amplitude
// shape of the same minute: what a code that also keys the carrier's phase
// (WWVB, DCF77) sends in each second. What a 1 does to the carrier, and
// when in the second, is the code's own.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/minute_shape.h"

namespace minutemark {

struct PhaseTrack {
  std::uint8_t length = 60;  // [59, 61] seconds, as the minute's amplitude shape
  std::array<bool, kMaxSecondsPerMinute> bits{};

  friend constexpr bool operator==(const PhaseTrack&, const PhaseTrack&) = default;
};

}  // namespace minutemark
