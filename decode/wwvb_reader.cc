// WWVB: each second reduced from its start, 200 ms for a 0, 500 ms for a 1,
// 800 ms for a marker (written 2); markers at 0, 9, 19, ... 59, and also at
// 60 in a minute with a leap second. The minute begins at the second of two
// markers in a row and names itself, in UTC.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

char WwvbSymbol(const GridSecond& s) {
  if (s.reduced.size() != 1 || s.reduced[0].start_ms > 30) return '?';
  const int length = s.reduced[0].end_ms - s.reduced[0].start_ms;
  if (length >= 100 && length < 350) return '0';
  if (length >= 350 && length < 650) return '1';
  if (length >= 650 && length <= 950) return '2';
  return '?';
}

// Of three markers in a row (a leap second's), the last begins the minute.
bool WwvbBegins(std::string_view s, std::size_t i) {
  return i >= 1 && i < s.size() && s[i - 1] == '2' && s[i] == '2' &&
         (i + 1 == s.size() || s[i + 1] != '2');
}

void WwvbRead(std::string_view s, MinuteRead& out) {
  const int n = static_cast<int>(s.size());
  if (n != 60 && n != 61) out.faults.push_back(std::to_string(n) + " seconds between frames");
  if (n < 60) return;
  out.leap_second = n == 61;
  out.utc = true;
  for (int i = 0; i < n; ++i) {
    const bool marker = i % 10 == 9 || i == 0 || i == 60;
    if (marker && s[i] != '2') out.faults.push_back(AtSecond(i, "no marker"));
    if (!marker && s[i] == '2') out.faults.push_back(AtSecond(i, "a marker out of place"));
  }
  auto bit = [&](int i) { return s[i] == '1'; };
  for (int i : {4, 10, 11, 14, 20, 21, 24, 34, 35, 44, 54}) {
    if (bit(i)) out.faults.push_back(AtSecond(i, "1 in an unused bit"));
  }
  const int minute = Weighted(bit, 1, {40, 20, 10, 0, 8, 4, 2, 1});
  const int hour = Weighted(bit, 12, {20, 10, 0, 8, 4, 2, 1});
  const int day_of_year = Weighted(bit, 22, {200, 100, 0, 80, 40, 20, 10, 0, 8, 4, 2, 1});
  const int year = Weighted(bit, 45, {80, 40, 20, 10, 0, 8, 4, 2, 1});
  const bool positive = bit(36) && !bit(37) && bit(38);
  const bool negative = !bit(36) && bit(37) && !bit(38);
  if (!positive && !negative) out.faults.push_back("DUT1 sign bits 36-38 disagree");
  const int dut1 = Weighted(bit, 40, {8, 4, 2, 1});
  Field(out, "minute", minute);
  Field(out, "hour", hour);
  Field(out, "day_of_year", day_of_year);
  Field(out, "year", year);
  out.fields.push_back({"dut1", (negative ? "-0." : "+0.") + std::to_string(dut1)});
  Field(out, "leap_year", bit(55));
  Field(out, "leap_warning", bit(56));
  out.fields.push_back({"dst", std::string(1, bit(57) ? '1' : '0') + (bit(58) ? '1' : '0')});
  InRange(out, "DUT1 tenths", dut1, 0, 9);
  // Only year 00 may be either; the bit then tells 2000 from 2100.
  if (year != 0 && bit(55) != LeapYear(2000 + year)) {
    out.faults.push_back("leap-year bit 55 is wrong");
  }
  SetDayOfYear(out, year, day_of_year, hour, minute, -1, bit(55));
}

constexpr FieldPlace kWwvbPlaces[] = {
    {"M", 0, 0},           {"minute", 1, 8},        {"P1", 9, 9},     {"hour", 12, 18},
    {"P2", 19, 19},        {"day_of_year", 22, 28}, {"P3", 29, 29},   {"day_of_year", 30, 33},
    {"DUT1 sign", 36, 38}, {"P4", 39, 39},          {"DUT1", 40, 43}, {"year", 45, 48},
    {"P5", 49, 49},        {"year", 50, 53},        {"LY", 55, 55},   {"LS", 56, 56},
    {"DST", 57, 58},       {"P0", 59, 59},
};

std::span<const FieldPlace> WwvbPlaces(const MinuteRead&) { return kWwvbPlaces; }

// The phase frame's fixed parts. A minute of time frame has its sync word
// in seconds 0-12 and a 0 in second 59 (and in a leap second's 60). From
// XX:10 and XX:40 six minutes carry one 360-bit symbol instead: a 127-bit
// sequence of the shift register x^7 + x^6 + x^5 + x^2 + 1 (each bit the xor
// of those 2, 5, 6 and 7 before it, whichever sequence of the table it
// is), a fixed 106-bit timing word, and the sequence reversed (each bit the
// xor of those 1, 2, 5 and 7 before it). Each check is one second whose
// bit is known, or follows from the bits before it in the minute: inverted,
// every one of them fails, which is how the sign is told.
constexpr std::string_view kSync = "0011101101000";
constexpr std::string_view kTimingWord =
    "1101000111010110010110011011100011000010110100111010010101000010111000"
    "101101011011011111111000000100100100";
constexpr int kSequenceBits = 127;

// The symbol's bit index of second 0 of the minute, or -1 in a time frame.
int SymbolBitOf(const MinuteRead& r) {
  const int into = r.minute % 30 - 10;
  return r.time_known && r.utc && into >= 0 && into < 6 ? 60 * into : -1;
}

// Calls `check(second, fits)` for each second whose bit the frame fixes;
// `fits` is -1 where a '?' leaves it open.
template <typename Check>
void EachFixedBit(std::string_view phase, const MinuteRead& r, Check check) {
  auto bit = [&](std::size_t s) { return phase[s] == '1'; };
  auto open = [&](std::initializer_list<std::size_t> seconds) {
    for (std::size_t s : seconds) {
      if (phase[s] == '?') return true;
    }
    return false;
  };
  const int first = SymbolBitOf(r);
  for (std::size_t s = 0; s < phase.size(); ++s) {
    if (first < 0) {
      if (s >= kSync.size() && s < 59) continue;
      const char want = s < kSync.size() ? kSync[s] : '0';
      check(s, phase[s] == '?' ? -1 : phase[s] == want);
      continue;
    }
    const int k = first + static_cast<int>(s);
    constexpr int kReversedFrom = kSequenceBits + static_cast<int>(kTimingWord.size());
    if (k >= kSequenceBits && k < kReversedFrom) {
      check(s, phase[s] == '?' ? -1 : phase[s] == kTimingWord[k - kSequenceBits]);
    } else if (s >= 7 && (k < kSequenceBits || k >= kReversedFrom + 7)) {
      const bool forward = k < kSequenceBits;
      const std::size_t a = forward ? 2 : 1, b = forward ? 5 : 2, c = forward ? 6 : 5;
      const bool fits = bit(s) == (bit(s - a) ^ bit(s - b) ^ bit(s - c) ^ bit(s - 7));
      check(s, open({s, s - a, s - b, s - c, s - 7}) ? -1 : fits);
    }
  }
}

void WwvbPhase(std::string_view phase, std::string_view, MinuteRead& out) {
  if (phase.size() < 60) return;
  if (SymbolBitOf(out) < 0) {
    std::vector<std::size_t> unfit;
    EachFixedBit(phase, out, [&](std::size_t s, int fits) {
      if (fits == 0) unfit.push_back(s);
    });
    if (!unfit.empty() && unfit.front() < kSync.size()) {
      out.faults.push_back("phase sync word " + std::string(phase.substr(0, kSync.size())) +
                           " is not " + std::string(kSync));
    }
    for (std::size_t s : unfit) {
      if (s >= 59) out.faults.push_back(AtSecond(static_cast<int>(s), "phase bit not 0"));
    }
    return;
  }
  EachFixedBit(phase, out, [&](std::size_t s, int fits) {
    if (fits == 0) {
      out.faults.push_back(
          AtSecond(static_cast<int>(s), "phase bit does not fit the six-minute symbol"));
    }
  });
}

int WwvbPhaseSign(std::string_view phase, const MinuteRead& read) {
  if (phase.size() < 60 || !read.time_known) return 0;
  int fit = 0, unfit = 0;
  EachFixedBit(phase, read, [&](std::size_t, int fits) {
    fit += fits == 1;
    unfit += fits == 0;
  });
  return fit >= unfit + 3 ? 1 : unfit >= fit + 3 ? -1 : 0;
}

}  // namespace

const CodeReader kWwvbReader = {
    "wwvb",     "WWVB",    SecondEdge::kReduction, false,        WwvbSymbol, WwvbBegins, WwvbRead,
    WwvbPlaces, WwvbPhase, PhaseKeying::kInverted, WwvbPhaseSign};

}  // namespace minutemark::decode
