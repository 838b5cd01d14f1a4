// Reads a BPC minute back the way a receiver does, written apart from the
// encoder: each second from the length of its reduction, the markers as the
// seconds of unbroken carrier, each 20-second frame as a string of 38 bits
// after its marker, fields by their bit weights, both parities.
#pragma once

#include <array>
#include <string>

#include "tests/support/shape_read.h"

namespace minutemark {

struct BpcFrameReading {
  bool ok = false;  // marker, digits, P2 and both parities right
  int third = 0;    // P1: 0, 1, 2 for the frame at :00, :20, :40
  int hour = 0;     // [0, 23], from the 12-hour field and the PM bit
  int minute = 0, weekday = 0, day = 0, month = 0, year = 0;  // year [0, 99]
};

struct BpcReading {
  std::string symbols;  // 'M' for no reduction, '0'-'3', '?' for a second of no BPC shape
  std::array<BpcFrameReading, 3> frames;
};

inline char BpcSymbol(const SecondShape& second) {
  if (second.count == 0 && !second.carrier_off) return 'M';
  for (int digit = 0; digit < 4; ++digit) {
    if (ReducedOnce(second, 0, 100 * (digit + 1))) return static_cast<char>('0' + digit);
  }
  return '?';
}

// The frame whose marker is symbols[first]; not ok when the minute ends before its 20 seconds.
inline BpcFrameReading ReadBpcFrame(const std::string& symbols, int first) {
  BpcFrameReading r;
  if (first + 20 > static_cast<int>(symbols.size())) return r;
  bool ok = symbols[first] == 'M';
  // bits[2 (s - 1)] and bits[2 (s - 1) + 1] are the high and low bit of second s.
  std::array<int, 38> bits{};
  for (int s = 1; s < 20; ++s) {
    const char c = symbols[first + s];
    ok = ok && c >= '0' && c <= '3';
    const int digit = c >= '0' && c <= '3' ? c - '0' : 0;
    bits[2 * (s - 1)] = digit / 2;
    bits[2 * (s - 1) + 1] = digit % 2;
  }
  auto number = [&](int from_second, int to_second) {  // binary, most significant first
    int value = 0;
    for (int i = 2 * (from_second - 1); i < 2 * to_second; ++i) value = 2 * value + bits[i];
    return value;
  };
  auto ones = [&](int from_second, int to_second) {
    int count = 0;
    for (int i = 2 * (from_second - 1); i < 2 * to_second; ++i) count += bits[i];
    return count;
  };
  r.third = number(1, 1);
  ok = ok && r.third <= 2 && number(2, 2) == 0;
  const bool pm = bits[18] == 1;  // high bit of s10
  r.hour = number(3, 4) + (pm ? 12 : 0);
  r.minute = number(5, 7);
  r.weekday = number(8, 9);
  ok = ok && (ones(1, 9) + bits[19]) % 2 == 0;
  r.day = number(11, 13);
  r.month = number(14, 15);
  r.year = number(16, 18) + 64 * bits[36];  // high bit of s19
  ok = ok && (ones(11, 18) + bits[37]) % 2 == 0;
  r.ok = ok;
  return r;
}

inline BpcReading ReadBpc(const MinuteShape& minute) {
  BpcReading r;
  for (int s = 0; s < minute.length; ++s) r.symbols += BpcSymbol(minute.seconds[s]);
  for (int f = 0; f < 3; ++f) r.frames[f] = ReadBpcFrame(r.symbols, 20 * f);
  return r;
}

// The run of full carrier that shows the next minute's marker, in ms: from
// the end of this minute's last reduction to the start of the next minute's
// second 1, which begins reduced.
inline int RunBeforeNextMarker(const MinuteShape& minute) {
  const SecondShape& last = minute.seconds[minute.length - 1];
  const int end = last.count == 0 ? 0 : last.reduced[last.count - 1].end_ms;
  return (1000 - end) + 1000;
}

}  // namespace minutemark
