/*
 * Lays out a minute as three frames of twenty seconds, each second a base-4 digit sent as the
 * length of its reduction. The frames differ only in their number and in the parity that covers
 * it. Each parity digit counts digits already written, so the order of filling matters.
 */
#include "encoder/bpc_encoder.h"

#include <array>
#include <cstdint>

#include "encoder/calendar.h"

namespace minutemark {
namespace {

constexpr int kFrameSeconds = 20;
constexpr int kMarker = -1;  // the digit of second 0: no reduction

// One frame's seconds: kMarker, then a digit 0-3 each.
using FrameDigits = std::array<int, kFrameSeconds>;

// Writes value into digits[first...] in base 4, `count` digits, most significant first.
constexpr void PutBase4(FrameDigits& digits, int first, int count, int value) {
  // Filled from the last digit back: 37 in three digits becomes 2, 1, 1. What exceeds the digits
  // is dropped.
  for (int i = first + count - 1; i >= first; --i) {
    digits[i] = value % 4;
    value /= 4;
  }
}

// The ones in the two bits of each digit of digits[first..last].
constexpr int BitsSet(const FrameDigits& digits, int first, int last) {
  int ones = 0;
  for (int i = first; i <= last; ++i) ones += (digits[i] >> 1) + (digits[i] & 1);
  return ones;
}

constexpr FrameDigits FrameOf(const CivilMinute& t, int third) {
  FrameDigits d{};
  d[0] = kMarker;
  d[1] = third;
  d[2] = 0;
  PutBase4(d, 3, 2, t.hour % 12);
  PutBase4(d, 5, 3, t.minute);
  PutBase4(d, 8, 2, WeekdayOf(DayNumber(t.year, t.month, t.day)));
  // The high bit marks the afternoon, which hour % 12 lost; the low bit makes the ones of digits
  // 1-9 and itself even.
  d[10] = (t.hour >= 12 ? 2 : 0) + BitsSet(d, 1, 9) % 2;
  const int year = t.year % 100;
  PutBase4(d, 11, 3, t.day);
  PutBase4(d, 14, 2, t.month);
  PutBase4(d, 16, 3, year % 64);
  // Three digits hold at most 63, so the high bit carries the year's 64: 77 is sent as 13 (0, 3,
  // 1) with this bit set.
  d[19] = (year >= 64 ? 2 : 0) + BitsSet(d, 11, 18) % 2;
  return d;
}

}  // namespace

SecondShape BpcSecondShape(char symbol) {
  if (symbol == 'M') {
    SecondShape marker;
    marker.symbol = 'M';
    return marker;
  }
  // Digit 0 still reduces for 100 ms, and 3 for 400 ms, so only the marker has no reduction.
  return ReducedFromStart(static_cast<std::int16_t>((symbol - '0' + 1) * 100), symbol);
}

MinuteShape EncodeBpcMinute(const CodeFacts& facts) {
  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(MinuteLength(facts.leap));
  for (int third = 0; third < 3; ++third) {
    const FrameDigits digits = FrameOf(facts.local, third);
    for (int i = 0; i < kFrameSeconds; ++i) {
      const int s = third * kFrameSeconds + i;
      if (s >= minute.length) break;
      minute.seconds[s] =
          BpcSecondShape(digits[i] == kMarker ? 'M' : static_cast<char>('0' + digits[i]));
    }
  }
  // The three frames end at second 59, so a 61st second gets a digit 0 of its own.
  if (minute.length == 61) minute.seconds[60] = BpcSecondShape('0');
  return minute;
}

}  // namespace minutemark
