// The leap seconds of a run: those of a list in the IERS format (tzdata
// ships it as /usr/share/zoneinfo/leap-seconds.list) and hypothetical ones
// named on the command line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minutemark {

constexpr char kDefaultLeapSecondList[] = "/usr/share/zoneinfo/leap-seconds.list";

struct LeapSecondList {
  // POSIX seconds of the UTC midnights after an inserted (removed) second.
  std::vector<std::int64_t> inserted;
  std::vector<std::int64_t> removed;
  // POSIX seconds; the list tells nothing of leap seconds after it.
  std::optional<std::int64_t> expires;
};

struct ParsedLeapSecondList {
  LeapSecondList list;
  std::string error;  // "line N: ..." when the text is not a whole list
};

// Lines "NTP-SECONDS TAI-UTC [# comment]" of at most 1000 characters, NTP
// seconds of the years 1900 to 9999, each a UTC midnight from which
// TAI - UTC holds: one more than the line before means the second before
// that midnight was inserted, one less that one was removed. "#@ NTP-SECONDS"
// is the expiry; other lines beginning with # are comments.
ParsedLeapSecondList ParseLeapSecondList(std::istream& text);

// "YYYY-MM-DD", a date of the years 1..9999: the POSIX second of the midnight
// after it, for a leap second inserted at the end of that UTC day.
std::optional<std::int64_t> ParseLeapSecondDay(const std::string& text);

// The midnights after the leap seconds to insert in a run that starts at
// `start_micros`: those of the list at `list_path`, and `extra` (from
// ParseLeapSecondDay). Whatever the run cannot use is one line in `notes`
// (for stderr, its bytes from outside made printable): a list that cannot be
// read, is not a regular file of at most 1 MiB, or is malformed (the run goes
// on without it), one that has expired by the start, a removed second ahead,
// which the run's `code` (its label) is not sent with.
std::vector<std::int64_t> LeapSecondsOfRun(const std::string& list_path,
                                           const std::vector<std::int64_t>& extra,
                                           std::int64_t start_micros, std::string_view code,
                                           std::vector<std::string>& notes);

}  // namespace minutemark
