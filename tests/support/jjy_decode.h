// Reads a JJY minute back the way a receiver does, written apart from the
// encoder: each second from where its carrier drops, the markers, the fields
// by their weights, both parities, and in the call-sign minutes the Morse
// letters from the lengths of the carrier's on and off times.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/shape_read.h"

namespace minutemark {

struct JjyReading {
  std::string symbols;  // '0', '1', 'M', 'C' for a second keyed on and off, '?' otherwise
  bool ok = false;      // every second read, markers, parities and spare zeros right
  int minute = 0, hour = 0, day_of_year = 0, year = 0, weekday = 0;
  bool ls1 = false, ls2 = false;
  std::string morse;       // the call sign keyed in seconds 40-48, "" when none
  int service_notice = 0;  // ST1-ST6 as a 6-bit number, in call-sign minutes
};

inline char JjySymbol(const SecondShape& second) {
  if (second.carrier_off) return 'C';
  if (ReducedOnce(second, 800, 1000)) return '0';
  if (ReducedOnce(second, 500, 1000)) return '1';
  if (ReducedOnce(second, 200, 1000)) return 'M';
  return '?';
}

// The text of the Morse keyed in seconds first..last: dots and dashes from the
// carrier's on times (a dash three dots), letters apart by three dots, words by
// seven; '?' for any length that fits none.
inline std::string ReadMorse(const MinuteShape& minute, int first, int last) {
  // The on times on one time line, joined across second boundaries.
  std::vector<Span> on;
  for (int s = first; s <= last; ++s) {
    int from = 0;
    auto add_on = [&](int until) {
      if (until <= from) return;
      if (!on.empty() && on.back().end_ms == s * 1000 + from) {
        on.back().end_ms = s * 1000 + until;
      } else {
        on.push_back({s * 1000 + from, s * 1000 + until});
      }
    };
    for (const Span& off : ReducedSpans(minute.seconds[s])) {
      add_on(off.start_ms);
      from = off.end_ms;
    }
    add_on(1000);
  }
  if (on.empty()) return "";
  int dot = on[0].end_ms - on[0].start_ms;
  for (const Span& e : on) dot = std::min(dot, e.end_ms - e.start_ms);
  std::string text, letter;
  auto end_letter = [&] {
    text += letter == ".---" ? 'J' : letter == "-.--" ? 'Y' : '?';
    letter.clear();
  };
  for (std::size_t i = 0; i < on.size(); ++i) {
    const int length = on[i].end_ms - on[i].start_ms;
    letter += length == dot ? '.' : length == 3 * dot ? '-' : '?';
    if (i + 1 == on.size()) break;
    const int gap = on[i + 1].start_ms - on[i].end_ms;
    if (gap == dot) continue;
    end_letter();
    if (gap == 7 * dot) text += ' ';
    if (gap != 3 * dot && gap != 7 * dot) text += '?';
  }
  end_letter();
  return text;
}

inline JjyReading ReadJjy(const MinuteShape& minute) {
  JjyReading r;
  const int n = minute.length;
  for (int s = 0; s < n; ++s) r.symbols += JjySymbol(minute.seconds[s]);
  if (n < 59 || n > 61) return r;
  bool ok = r.symbols.find('?') == std::string::npos;
  // Markers at 0, 9, 19, ... 49 and in the last second; the rest are bits.
  for (int s = 0; s < n; ++s) {
    const bool marker = s == 0 || (s % 10 == 9 && s < 59) || s == n - 1;
    ok = ok && (r.symbols[s] == 'M') == marker;
  }
  auto bit = [&](int s) { return r.symbols[s] == '1'; };
  auto field = [&](int first, std::initializer_list<int> weights) {
    int value = 0, s = first;
    for (int w : weights) value += bit(s++) ? w : 0;
    return value;
  };
  for (int s : {4, 10, 11, 14, 20, 21, 24, 34, 35, 38}) ok = ok && !bit(s);
  r.minute = field(1, {40, 20, 10, 0, 8, 4, 2, 1});
  r.hour = field(12, {20, 10, 0, 8, 4, 2, 1});
  r.day_of_year = field(22, {200, 100, 0, 80, 40, 20, 10, 0, 8, 4, 2, 1});
  auto ones = [&](int first, int last) {
    int count = 0;
    for (int s = first; s <= last; ++s) count += bit(s);
    return count;
  };
  ok = ok && (ones(12, 18) + bit(36)) % 2 == 0 && (ones(1, 8) + bit(37)) % 2 == 0;
  const bool keyed = r.symbols.substr(40, 9) == "CCCCCCCCC";
  if (keyed) {
    r.morse = ReadMorse(minute, 40, 48);
    r.service_notice = field(50, {32, 16, 8, 4, 2, 1});
    for (int s = 56; s <= 58; ++s) ok = ok && !bit(s);
  } else {
    ok = ok && !bit(40) && r.symbols.find('C') == std::string::npos;
    r.year = field(41, {80, 40, 20, 10, 8, 4, 2, 1});
    r.weekday = field(50, {4, 2, 1});
    r.ls1 = bit(53);
    r.ls2 = bit(54);
    for (int s = 55; s < n - 1; ++s) ok = ok && !bit(s);
  }
  r.ok = ok;
  return r;
}

}  // namespace minutemark
