// The carrier a time code is sent on, for the outputs that make one (the
// sound card, WAV files); the other outputs see only reduced or not.
#pragma once

#include <cstdint>

namespace minutemark {

struct CodeCarrier {
  std::int32_t frequency_hz = 0;
  double reduced_amplitude = 0;  // [0, 1] of the full amplitude while reduced
};

// DCF77 (Mainflingen): lowered to about 15 % of the full amplitude.
inline constexpr CodeCarrier kDcf77Carrier{77500, 0.15};

}  // namespace minutemark
