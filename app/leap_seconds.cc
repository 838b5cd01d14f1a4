#include "app/leap_seconds.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "encoder/calendar.h"
#include "machine/local_time.h"
#include "platform/linux/system/descriptor.h"
#include "platform/linux/system/printable.h"

namespace minutemark {
namespace {

// NTP counts from 1900-01-01 00:00 UTC.
constexpr std::int64_t kNtpToPosix = 2'208'988'800;
constexpr std::int64_t kSecondsPerDay = 86'400;
// The program's dates end with 9999: NTP seconds from 1900 up to the
// midnight that ends that year hold every line a list of use can have, and
// keep all arithmetic on them, in microseconds too, far from overflow.
constexpr std::int64_t kLastNtp = 253'402'300'800 + kNtpToPosix;  // 10000-01-01 00:00 UTC
// TAI - UTC has been 10 to 37 s; a list that strays this far is no list.
constexpr std::int64_t kMostOffset = 1'000'000;
// tzdata's list is 5 kB; a file far larger, or one that never ends
// (/dev/zero), is not one.
constexpr std::size_t kMostListBytes = 1 << 20;
constexpr std::size_t kMostLineBytes = 1000;

// A run of digits with an optional minus sign, then blanks; advances `at`.
std::optional<std::int64_t> TakeNumber(const std::string& line, std::size_t& at) {
  // A failed call can leave `at` at npos; a further call then finds nothing and fails too, which
  // lets Line read both fields before it tests either.
  at = line.find_first_not_of(" \t", at);
  if (at == std::string::npos) return {};
  std::int64_t value = 0;
  const char* first = line.data() + at;
  const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
  if (error != std::errc() || end == first) return {};
  at = static_cast<std::size_t>(end - line.data());
  return value;
}

// The rest of a line after its fields: blanks, then nothing or a comment.
bool OnlyCommentFollows(const std::string& line, std::size_t at) {
  at = line.find_first_not_of(" \t", at);
  return at == std::string::npos || line[at] == '#';
}

// `value` in `width` decimal digits, zeros in front.
std::string Padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
}

std::string DateOf(std::int64_t posix_second) {
  const CivilMinute d =
      CivilDayOf(static_cast<std::int32_t>(FloorDiv(posix_second, kSecondsPerDay)));
  return Padded(d.year, 4) + '-' + Padded(d.month, 2) + '-' + Padded(d.day, 2);
}

// The whole of a regular file of at most kMostListBytes into `text`, or why
// not. Opened without waiting, so that a FIFO with no writer is refused at
// once rather than waited for.
std::string ReadList(const std::string& path, std::string& text) {
  SystemCalls& calls = RealSystemCalls();
  const UniqueFd fd(calls.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC), calls);
  if (!fd) return std::strerror(errno);
  struct stat status {};
  if (calls.Status(fd.get(), status) != 0) return std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  char chunk[16384];
  while (text.size() <= kMostListBytes) {
    const ssize_t n = calls.Read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "";
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return "larger than " + std::to_string(kMostListBytes >> 10) + " KiB";
}

struct ListReader {
  ParsedLeapSecondList parsed;
  std::optional<std::int64_t> last_ntp, last_offset;

  std::string Line(const std::string& line) {
    if (line.size() >= 2 && line[0] == '#' && line[1] == '@') return Expiry(line);
    if (line.empty() || line[0] == '#') return "";
    std::size_t at = 0;
    const auto ntp = TakeNumber(line, at);
    const auto offset = TakeNumber(line, at);
    if (!ntp || !offset || !OnlyCommentFollows(line, at)) {
      return "not NTP seconds and TAI - UTC: '" + Printable(line, kShownBytes) + "'";
    }
    if (*ntp < 0 || *ntp > kLastNtp) return "NTP seconds beyond the years 1900 to 9999";
    if (*offset < -kMostOffset || *offset > kMostOffset) return "TAI - UTC out of range";
    if ((*ntp - kNtpToPosix) % kSecondsPerDay != 0) return "NTP seconds not at a midnight";
    if (last_ntp && *ntp <= *last_ntp) return "not later than the line before";
    if (last_offset) {
      const std::int64_t step = *offset - *last_offset;
      if (step != 1 && step != -1) return "TAI - UTC steps by " + std::to_string(step) + " s";
      (step > 0 ? parsed.list.inserted : parsed.list.removed).push_back(*ntp - kNtpToPosix);
    }
    last_ntp = ntp;
    last_offset = offset;
    return "";
  }

  std::string Expiry(const std::string& line) {
    std::size_t at = 2;
    const auto ntp = TakeNumber(line, at);
    if (!ntp || !OnlyCommentFollows(line, at)) return "an expiry '#@' without NTP seconds";
    if (*ntp < 0 || *ntp > kLastNtp) return "an expiry beyond the years 1900 to 9999";
    parsed.list.expires = *ntp - kNtpToPosix;
    return "";
  }
};

}  // namespace

ParsedLeapSecondList ParseLeapSecondList(std::istream& text) {
  ListReader reader;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMostLineBytes) {
      return {{},
              "line " + std::to_string(number) + ": longer than " + std::to_string(kMostLineBytes) +
                  " characters"};
    }
    const std::string error = reader.Line(line);
    if (!error.empty()) {
      return {{}, "line " + std::to_string(number) + ": " + error};
    }
  }
  if (!reader.last_ntp) return {{}, "no line of NTP seconds and TAI - UTC"};
  return reader.parsed;
}

std::optional<std::int64_t> ParseLeapSecondDay(const std::string& text) {
  constexpr char kPattern[] = "dddd-dd-dd";
  if (text.size() != sizeof kPattern - 1) return {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return {};
  }
  // The pattern check has left only digits in these places, so std::stoi cannot throw.
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return {};
  // One day is added to reach the midnight that ends the given day: 2016-12-31 is day 17166, so
  // the result is 17167 * 86400 = 1483228800.
  return (static_cast<std::int64_t>(DayNumber(year, month, day)) + 1) * kSecondsPerDay;
}

std::vector<std::int64_t> LeapSecondsOfRun(const std::string& list_path,
                                           const std::vector<std::int64_t>& extra,
                                           std::int64_t start_micros, std::string_view code,
                                           std::vector<std::string>& notes) {
  std::vector<std::int64_t> inserted = extra;
  const std::string shown_path = Printable(list_path);
  std::string text;
  if (const std::string problem = ReadList(list_path, text); !problem.empty()) {
    notes.push_back("cannot read the leap-second list " + shown_path + ": " + problem +
                    " (install tzdata, or name one with --leap-seconds FILE); running without it");
    return inserted;
  }
  std::istringstream file(text);
  const ParsedLeapSecondList parsed = ParseLeapSecondList(file);
  if (!parsed.error.empty()) {
    notes.push_back("the leap-second list " + shown_path + " is malformed, " + parsed.error +
                    "; running without it");
    return inserted;
  }
  const LeapSecondList& list = parsed.list;
  const std::int64_t start = FloorDiv(start_micros, 1'000'000);
  if (list.expires && *list.expires <= start) {
    notes.push_back("the leap-second list " + shown_path + " expired on " + DateOf(*list.expires) +
                    ": leap seconds announced since are not in it (update tzdata)");
  }
  for (std::int64_t midnight : list.removed) {
    if (midnight <= start) continue;
    notes.push_back("the leap-second list " + shown_path + " removes the last second of " +
                    DateOf(midnight - kSecondsPerDay) + ", which is not sent: " +
                    std::string(code) + " is sent with inserted leap seconds only");
  }
  inserted.insert(inserted.end(), list.inserted.begin(), list.inserted.end());
  return inserted;
}

}  // namespace minutemark
