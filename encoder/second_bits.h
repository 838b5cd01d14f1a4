// The bits of a 60-second minute, one per second, and the field writing the
// MSF, WWVB and JJY encoders share: every field they send is a sum of
// weights, most significant first.
#pragma once

#include <array>
#include <cstddef>

#include "encoder/calendar.h"

namespace minutemark {

using SecondBits = std::array<bool, 60>;

// Writes value into bits[first...] as a sum of `weights`, largest first: a
// binary field ({4, 2, 1}) or a BCD one ({40, 20, 10, 8, 4, 2, 1}). A weight
// of 0 is a second inside the field that stays 0 (a gap between digits).
// value is in [0, sum of the weights], with its digits within their weights.
template <std::size_t N>
constexpr void PutWeighted(SecondBits& bits, int first, const int (&weights)[N], int value) {
  for (std::size_t i = 0; i < N; ++i) {
    const bool one = weights[i] != 0 && value >= weights[i];
    if (one) value -= weights[i];
    bits[first + static_cast<int>(i)] = one;
  }
}

// The number of ones in bits[first..last], for the parities.
constexpr int OnesIn(const SecondBits& bits, int first, int last) {
  int ones = 0;
  for (int i = first; i <= last; ++i) ones += bits[i];
  return ones;
}

// The fields WWVB and JJY lay out alike: minute 1-8, hour 12-18 and the day
// of the year 22-33 around the marker at 29, all BCD.
constexpr void PutMinuteHourDay(SecondBits& bits, const CivilMinute& t) {
  PutWeighted(bits, 1, {40, 20, 10, 0, 8, 4, 2, 1}, t.minute);
  PutWeighted(bits, 12, {20, 10, 0, 8, 4, 2, 1}, t.hour);
  PutWeighted(bits, 22, {200, 100, 0, 80, 40, 20, 10, 0, 8, 4, 2, 1},
              DayOfYear(t.year, t.month, t.day));
}

// WWVB's and JJY's markers: the frame reference at 0 and one every ten seconds from 9.
constexpr bool IsTenSecondMarker(int second) { return second == 0 || second % 10 == 9; }

}  // namespace minutemark
