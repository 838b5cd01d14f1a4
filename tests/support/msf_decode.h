// Reads an MSF minute back the way a receiver does, written apart from the
// encoder: each second from its carrier-off intervals, the time block counted
// back from the next mark (so a 61- or 59-second minute reads as well), the
// DUT1 code from the front, the parities and every fixed bit checked.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>

#include "tests/support/shape_read.h"

namespace minutemark {

struct MsfReading {
  std::string symbols;  // 'M', '0'-'3' = A + 2 B, '?' for a second of no MSF shape
  bool ok = false;      // every second read, fixed bits, identifier, DUT1 code and parities right
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0;
  int dut1_tenths = 0;
  bool summer_time_warning = false;  // 53B
  bool summer_time = false;          // 58B
};

inline char MsfSymbol(const SecondShape& second) {
  const std::vector<Span> spans = ReducedSpans(second);
  if (spans == std::vector<Span>{{0, 500}}) return 'M';
  if (spans == std::vector<Span>{{0, 100}}) return '0';
  if (spans == std::vector<Span>{{0, 200}}) return '1';
  if (spans == std::vector<Span>{{0, 100}, {200, 300}}) return '2';
  if (spans == std::vector<Span>{{0, 300}}) return '3';
  return '?';
}

inline MsfReading ReadMsf(const MinuteShape& minute) {
  MsfReading r;
  for (int s = 0; s < minute.length; ++s) r.symbols += MsfSymbol(minute.seconds[s]);
  const int n = minute.length;
  bool ok = (n >= 59 && n <= 61) && r.symbols.find('?') == std::string::npos &&
            r.symbols[0] == 'M' && r.symbols.find('M', 1) == std::string::npos;
  if (!ok) return r;
  auto a_at = [&](int s) { return r.symbols[s] == '1' || r.symbols[s] == '3'; };
  auto b_at = [&](int s) { return r.symbols[s] == '2' || r.symbols[s] == '3'; };
  // Positions 17..59 of a 60-second minute, wherever the minute's length puts them.
  const int shift = n - 60;
  auto a = [&](int p) { return a_at(p + shift); };
  auto b = [&](int p) { return b_at(p + shift); };
  auto field = [&](int first, std::initializer_list<int> weights) {
    int value = 0, p = first;
    for (int w : weights) value += a(p++) ? w : 0;
    return value;
  };
  r.year = field(17, {80, 40, 20, 10, 8, 4, 2, 1});
  r.month = field(25, {10, 8, 4, 2, 1});
  r.day = field(30, {20, 10, 8, 4, 2, 1});
  r.weekday = field(36, {4, 2, 1});
  r.hour = field(39, {20, 10, 8, 4, 2, 1});
  r.minute = field(45, {40, 20, 10, 8, 4, 2, 1});
  auto odd = [&](int parity, int first, int last) {
    int ones = b(parity);
    for (int p = first; p <= last; ++p) ones += a(p);
    return ones % 2 == 1;
  };
  ok = odd(54, 17, 24) && odd(55, 25, 35) && odd(56, 36, 38) && odd(57, 39, 51);
  // The identifier 01111110 in 52A-59A, and zeros in 17B-52B and 59B.
  for (int p = 52; p <= 59; ++p) ok = ok && a(p) == (p >= 53 && p <= 58);
  for (int p = 17; p <= 52; ++p) ok = ok && !b(p);
  ok = ok && !b(59);
  r.summer_time_warning = b(53);
  r.summer_time = b(58);
  // The front: A off in 1-16 (and in the second a leap second adds), DUT1 in
  // unary in B, from B1 up (positive) or B9 up (negative), never both.
  const int front_end = 17 + shift;  // first second of the time block
  for (int s = 1; s < front_end; ++s) ok = ok && !a_at(s);
  if (shift == 1) ok = ok && r.symbols[17] == '0';
  const int dut1_end = std::min(front_end, 17);  // 16 when a leap second took second 16
  auto unary = [&](int first) {
    const int end = std::min(first + 8, dut1_end);
    int count = 0;
    while (first + count < end && b_at(first + count)) ++count;
    for (int s = first + count; s < end; ++s) ok = ok && !b_at(s);
    return count;
  };
  const int positive = unary(1);
  const int negative = unary(9);
  ok = ok && (positive == 0 || negative == 0);
  r.dut1_tenths = positive - negative;
  r.ok = ok;
  return r;
}

}  // namespace minutemark
