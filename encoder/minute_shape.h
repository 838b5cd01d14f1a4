// One minute of a time code as the transmitter sends it: its length in
// seconds and, for each second, the intervals of reduced carrier. Every code
// (DCF77, and the others beside it) produces this; the minute cycle sends it
// without knowing which code it carries.
#pragma once

#include <array>
#include <cstdint>

namespace minutemark {

// The carrier is reduced from `start_ms` to `end_ms` after the start of the
// second: 0 <= start_ms < end_ms <= 1000. An interval that ends at 1000 lasts
// until the next second begins (JJY's seconds end reduced).
struct ReducedInterval {
  std::int16_t start_ms = 0;
  std::int16_t end_ms = 0;

  friend constexpr bool operator==(const ReducedInterval&, const ReducedInterval&) = default;
};

// At most four apart within a second: MSF's A and B bits need two (0-100 and
// 200-300), JJY's call sign in Morse up to four gaps between its elements.
constexpr int kMaxReducedIntervals = 4;

struct SecondShape {
  std::array<ReducedInterval, kMaxReducedIntervals> reduced{};
  std::uint8_t count = 0;    // [0, 4] intervals used, in time order, not touching
  char symbol = ' ';         // what the screen shows for it: '0', '1', 'M', ...
  bool carrier_off = false;  // reduced means no carrier at all here, not the code's
                             // reduced level (JJY keys its Morse call sign on and off)

  friend constexpr bool operator==(const SecondShape&, const SecondShape&) = default;
};

// 61 seconds at most: a minute that ends with a positive leap second.
constexpr int kMaxSecondsPerMinute = 61;

// The phase symbols of one minute, one per second, beside the amplitude
// shape of the same minute: what a code that also keys the carrier's phase
// (WWVB, DCF77) sends in each second. What a 1 does to the carrier, and
// when in the second, is the code's own (CarrierPhase).
struct PhaseTrack {
  std::uint8_t length = 60;  // [59, 61] seconds, as the minute's amplitude shape
  std::array<bool, kMaxSecondsPerMinute> bits{};

  friend constexpr bool operator==(const PhaseTrack&, const PhaseTrack&) = default;
};

struct MinuteShape {
  std::uint8_t length =
      60;  // [59, 61] seconds; DCF77 60 (second 59 is the mark), 61 with a leap second
  std::array<SecondShape, kMaxSecondsPerMinute> seconds{};
  // A code that keys the phase too gives each second's symbol here.
  bool has_phase = false;
  PhaseTrack phase;
};

// A second with one reduction from its start, as DCF77's 0 (100 ms) and 1 (200 ms).
constexpr SecondShape ReducedFromStart(std::int16_t length_ms, char symbol) {
  SecondShape shape;
  shape.reduced[0] = {0, length_ms};
  shape.count = 1;
  shape.symbol = symbol;
  return shape;
}

}  // namespace minutemark
