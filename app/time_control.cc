#include "app/time_control.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "encoder/calendar.h"

namespace minutemark {
namespace {

constexpr std::int64_t kDay = 86'400;

struct Fields {
  int year, month, day, hour, minute, second;
};

constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

// The fields of "YYYY-MM-DD HH:MM[:SS]" (or with T between), read by
// position; false unless the text has that form, or, with `date_alone`, is
// the date without a time.
bool ReadFields(const std::string& text, Fields& f, bool date_alone = false) {
  constexpr char kPattern[] = "dddd-dd-dd?dd:dd:dd";
  const bool sized = date_alone ? text.size() == kDateLength
                                : text.size() == 16 || text.size() == sizeof kPattern - 1;
  if (!sized) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = kPattern[i] == 'd'   ? c >= '0' && c <= '9'
                    : kPattern[i] == '?' ? c == ' ' || c == 'T'
                                         : c == kPattern[i];
    if (!ok) return false;
  }
  const auto number = [&](std::size_t at, std::size_t count) {
    return std::atoi(text.substr(at, count).c_str());
  };
  const auto at = [&](std::size_t i) { return i + 2 <= text.size() ? number(i, 2) : 0; };
  f = {number(0, 4), number(5, 2), number(8, 2), at(11), at(14), at(17)};
  return true;
}

// What is wrong with the fields as a date and a time of day, or "".
std::string CheckFields(const Fields& f) {
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  const auto two = [](int value) {
    std::string text = std::to_string(value);
    if (value < 10) text.insert(text.begin(), '0');
    return text;
  };
  // The calendar of the clock texts begins with year 1.
  if (f.year < 1) return "has the year 0000; years 0001 to 9999";
  if (f.month < 1 || f.month > 12) return "has no month " + two(f.month) + " (01 to 12)";
  const int days = DaysInMonth(f.year, f.month);
  if (f.day < 1 || f.day > days) {
    return "is no date: " + std::string(kMonths[f.month - 1]) + " " + std::to_string(f.year) +
           " has " + std::to_string(days) + " days";
  }
  if (f.hour > 23) return "has no hour " + two(f.hour) + " (00 to 23)";
  if (f.minute > 59) return "has no minute " + two(f.minute) + " (00 to 59)";
  if (f.second > 59) return "has no second " + two(f.second) + " (00 to 59)";
  return "";
}

// Seconds since 1970-01-01 00:00 of the fields read as UTC: the local time
// on a scale without zones.
std::int64_t NaiveOf(const std::tm& t) {
  std::tm copy = t;
  return timegm(&copy);
}

std::tm LocalAt(std::int64_t posix) {
  const std::time_t t = static_cast<std::time_t>(posix);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string ZoneName() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr || *tz == '\0') return "the local zone";
  return tz[0] == ':' ? tz + 1 : tz;
}

// "02:00", or "02:00:30" off the whole minute.
std::string ClockText(std::int64_t naive) {
  const std::time_t t = static_cast<std::time_t>(naive);
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[16];
  std::strftime(text, sizeof text, fields.tm_sec == 0 ? "%H:%M" : "%H:%M:%S", &fields);
  return text;
}

// How two readings of the zone differ to a reader: "CEST" and "CET", or,
// where both have one name, their offsets.
std::string ZoneOf(const std::tm& t, const std::tm& other) {
  if (t.tm_zone != nullptr && other.tm_zone != nullptr && std::string(t.tm_zone) != other.tm_zone) {
    return t.tm_zone;
  }
  const long minutes = t.tm_gmtoff / 60;  // within a day
  char text[32];
  std::snprintf(text, sizeof text, "UTC%c%02ld:%02ld", minutes < 0 ? '-' : '+',
                std::labs(minutes) / 60, std::labs(minutes) % 60);
  return text;
}

// Why no moment reads `naive` locally: the jump of the clocks across it,
// found as the first moment that reads it or later (within two days, where
// the local time only moves forward).
std::string SkippedBy(std::int64_t naive) {
  std::int64_t low = naive - 2 * kDay, high = naive + 2 * kDay;  // reads before, at or after
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    (NaiveOf(LocalAt(middle)) >= naive ? high : low) = middle;
  }
  const std::tm before = LocalAt(high - 1), after = LocalAt(high);
  return "is a time that " + ZoneName() + " skips: its clocks go from " +
         ClockText(NaiveOf(before) + 1) + " " + ZoneOf(before, after) + " to " +
         ClockText(NaiveOf(after)) + " " + ZoneOf(after, before);
}

}  // namespace

StartTime ReadStartTime(const std::string& text) {
  StartTime start;
  Fields f{};
  if (!ReadFields(text, f)) {
    // A date alone: what is wrong with it first, then the time it lacks.
    if (ReadFields(text, f, true)) start.error = CheckFields(f);
    if (start.error.empty()) {
      start.error = "is not a local time YYYY-MM-DD HH:MM[:SS], with a blank or a T between";
    }
    return start;
  }
  start.error = CheckFields(f);
  if (!start.error.empty()) return start;
  std::tm fields{};
  fields.tm_year = f.year - 1900;
  fields.tm_mon = f.month - 1;
  fields.tm_mday = f.day;
  fields.tm_hour = f.hour;
  fields.tm_min = f.minute;
  fields.tm_sec = f.second;
  const std::int64_t naive = NaiveOf(fields);
  tzset();
  // Each moment that reads the fields lies the zone's offset before them:
  // try the offsets in force two days either side and at the fields.
  std::vector<std::int64_t> passes;
  for (const std::int64_t near : {naive - 2 * kDay, naive, naive + 2 * kDay}) {
    const std::int64_t moment = naive - LocalAt(near).tm_gmtoff;
    if (NaiveOf(LocalAt(moment)) == naive) passes.push_back(moment);
  }
  std::sort(passes.begin(), passes.end());
  passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
  if (passes.empty()) {
    start.error = SkippedBy(naive);
    return start;
  }
  start.micros = passes.front() * 1'000'000;
  if (passes.size() > 1) {
    const std::tm first = LocalAt(passes.front()), second = LocalAt(passes.back());
    start.note = "comes twice in " + ZoneName() + " (" + ZoneOf(first, second) + ", then " +
                 ZoneOf(second, first) + "): the run starts at the first";
  }
  return start;
}

std::optional<std::int64_t> ParseLocalTime(const std::string& text) {
  return ReadStartTime(text).micros;
}

bool IsPlainDecimal(const std::string& text) {
  const auto digits_end = [&](std::size_t from) {
    const std::size_t end = text.find_first_not_of("0123456789", from);
    return end == std::string::npos ? text.size() : end;
  };
  const std::size_t whole = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t point = digits_end(whole);
  if (point == whole) return false;
  if (point == text.size()) return true;
  return text[point] == '.' && digits_end(point + 1) == text.size() && point + 1 < text.size();
}

std::optional<std::int64_t> ParseOffset(const std::string& text) {
  if (!IsPlainDecimal(text)) return {};
  const bool negative = text[0] == '-';
  const std::size_t whole = text[0] == '+' || negative ? 1 : 0;
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t significant = std::min(text.find_first_not_of('0', whole), point);
  // Nine digits are more than a year of seconds, and still fit the sum below.
  if (point - significant > 9) return {};
  std::int64_t micros = 0;
  for (std::size_t i = significant; i < point; ++i) micros = micros * 10 + (text[i] - '0');
  // Six digits of the fraction, and the seventh to round by.
  for (std::size_t i = point + 1; i < point + 8; ++i) {
    const int digit = i < text.size() ? text[i] - '0' : 0;
    if (i < point + 7) {
      micros = micros * 10 + digit;
    } else if (digit >= 5) {
      ++micros;
    }
  }
  if (micros > kLongestOffsetSeconds * 1'000'000) return {};
  return negative ? -micros : micros;
}

}  // namespace minutemark
