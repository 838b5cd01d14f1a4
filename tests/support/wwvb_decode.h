// Reads a WWVB minute back the way a receiver does, written apart from the
// encoder: each second from the length of its reduction, the markers where a
// receiver finds the frame, the fields by their weights, the spare zeros and
// the DUT1 sign checked.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/support/shape_read.h"

namespace minutemark {

struct WwvbReading {
  std::string symbols;  // '0', '1', '2' for a marker, '?' for a second of no WWVB shape
  bool ok = false;      // every second read, markers and spare zeros right, DUT1 sign well formed
  int minute = 0, hour = 0, day_of_year = 0, year = 0;
  int dut1_tenths = 0;
  bool dut1_positive = false;  // the sign bits, which also mark a DUT1 of 0
  bool leap_year = false, leap_second_warning = false;
  bool dst_57 = false, dst_58 = false;
};

inline char WwvbSymbol(const SecondShape& second) {
  if (ReducedOnce(second, 0, 200)) return '0';
  if (ReducedOnce(second, 0, 500)) return '1';
  if (ReducedOnce(second, 0, 800)) return '2';
  return '?';
}

inline WwvbReading ReadWwvb(const MinuteShape& minute) {
  WwvbReading r;
  const int n = minute.length;
  for (int s = 0; s < n; ++s) r.symbols += WwvbSymbol(minute.seconds[s]);
  if (n < 59 || n > 61) return r;
  bool ok = r.symbols.find('?') == std::string::npos;
  // Markers at 0, 9, 19, ... 59, and 60 in a 61-second minute; a 59-second
  // one ends after bit 58.
  for (int s = 0; s < n; ++s) {
    const bool marker = s == 0 || s == 9 || s == 19 || s == 29 || s == 39 || s == 49 || s >= 59;
    ok = ok && (r.symbols[s] == '2') == marker;
  }
  auto bit = [&](int s) { return r.symbols[s] == '1'; };
  for (int s : {4, 10, 11, 14, 20, 21, 24, 34, 35, 44, 54}) ok = ok && !bit(s);
  auto field = [&](std::initializer_list<int> seconds, std::initializer_list<int> weights) {
    int value = 0;
    const int* w = weights.begin();
    for (int s : seconds) {
      if (bit(s)) value += *w;
      ++w;
    }
    return value;
  };
  r.minute = field({1, 2, 3, 5, 6, 7, 8}, {40, 20, 10, 8, 4, 2, 1});
  r.hour = field({12, 13, 15, 16, 17, 18}, {20, 10, 8, 4, 2, 1});
  r.day_of_year =
      field({22, 23, 25, 26, 27, 28, 30, 31, 32, 33}, {200, 100, 80, 40, 20, 10, 8, 4, 2, 1});
  r.year = field({45, 46, 47, 48, 50, 51, 52, 53}, {80, 40, 20, 10, 8, 4, 2, 1});
  const bool positive = bit(36) && !bit(37) && bit(38);
  const bool negative = !bit(36) && bit(37) && !bit(38);
  ok = ok && (positive || negative);
  const int size = field({40, 41, 42, 43}, {8, 4, 2, 1});
  r.dut1_tenths = negative ? -size : size;
  r.dut1_positive = positive;
  r.leap_year = bit(55);
  r.leap_second_warning = bit(56);
  r.dst_57 = bit(57);
  r.dst_58 = bit(58);
  r.ok = ok;
  return r;
}

}  // namespace minutemark
