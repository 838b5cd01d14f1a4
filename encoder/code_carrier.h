// The carrier a time code is sent on, for the outputs that make one (the
// sound card, WAV files); the other outputs see only reduced or not.
#pragma once

#include <cstdint>

namespace minutemark {

// What a second's phase symbol does to the carrier.
enum class CarrierPhase : std::uint8_t {
  kNone,      // the code keys no phase
  kInverted,  // WWVB: a 1 inverts the carrier from 100 ms into its second to 100 ms into the next
  kChips,     // DCF77: +-15.6 degrees chip by chip from 200 ms, the sequence complemented for a 1
};

struct CodeCarrier {
  std::int32_t frequency_hz = 0;
  double reduced_amplitude = 0;  // [0, 1] of the full amplitude while reduced
  CarrierPhase phase = CarrierPhase::kNone;
};

// DCF77 (Mainflingen): lowered to about 15 % of the full amplitude.
inline constexpr CodeCarrier kDcf77Carrier{77500, 0.15, CarrierPhase::kChips};

}  // namespace minutemark
