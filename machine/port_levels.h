// The bytes the minute cycle writes to the data lines, and what each means
// for the carrier. Every line output (parallel port, serial modem lines,
// GPIO) follows D0 and D1 alone, so for them "off" is one more "reduced"; a
// trace records the byte as it is. Only the sound outputs, which make the
// carrier themselves, tell the two apart, by D2.
#pragma once

#include <cstdint>

namespace minutemark {

// D0 and D1 high: the carrier at full strength, between pulses and in the mark.
constexpr std::uint8_t kIdleLevel = 3;
// All eight data lines low: the carrier reduced to the code's own level.
constexpr std::uint8_t kPulseLevel = 0;
// D0 and D1 low as in a pulse, D2 high: no carrier at all (JJY keys its call
// sign fully on and off, not between full and 10 %).
constexpr std::uint8_t kCarrierOffLevel = 4;

enum class CarrierLevel { kFull, kReduced, kOff };

constexpr CarrierLevel CarrierLevelOf(std::uint8_t byte) {
  if ((byte & 1) != 0) return CarrierLevel::kFull;
  return (byte & 4) != 0 ? CarrierLevel::kOff : CarrierLevel::kReduced;
}

}  // namespace minutemark
