// The values of --start and --offset, checked and turned into microseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minutemark {

// A --start value read as a local time of the zone in TZ.
struct StartTime {
  std::optional<std::int64_t> micros;  // since the Unix epoch; empty when refused
  std::string error;                   // why it was refused: "has no month 13 (01 to 12)"
  std::string note;                    // for a time the zone repeats: which pass it is
};

// "YYYY-MM-DD HH:MM[:SS]", or with a T between date and time, in the years
// 0001 to 9999. A time that the zone skips (the hour lost in spring) is
// refused, saying when its clocks jump; one it repeats (autumn) is its first
// pass, and the note says so.
StartTime ReadStartTime(const std::string& text);
// The same, the moment alone.
std::optional<std::int64_t> ParseLocalTime(const std::string& text);

// The longest --offset either way: a leap year.
constexpr std::int64_t kLongestOffsetSeconds = 366 * 86'400;

// A plain decimal number: an optional sign, digits, and an optional point
// with more digits ("-0.5", "+3600", "12.25"); no blanks, exponents, hex,
// infinities or NaN.
bool IsPlainDecimal(const std::string& text);

// Seconds as a plain decimal number, in microseconds, rounded to the nearest
// (halves away from zero); empty unless it is one and at most
// kLongestOffsetSeconds either way.
std::optional<std::int64_t> ParseOffset(const std::string& text);

}  // namespace minutemark
