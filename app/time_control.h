// The values of --start and --offset, checked and turned into microseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minutemark {

// "YYYY-MM-DD HH:MM:SS" as a local time of the zone in TZ, in microseconds
// since the Unix epoch. A time that the zone skips (the hour lost in spring)
// has no answer; one it repeats (autumn) gives its first occurrence.
std::optional<std::int64_t> ParseLocalTime(const std::string& text);

// Seconds with an optional sign and fraction ("-0.5", "3600"), in microseconds,
// rounded to the nearest; at most a year either way.
std::optional<std::int64_t> ParseOffset(const std::string& text);

}  // namespace minutemark
