/*
 * Finds a code's reader by name and turns the numbers read from a minute into a checked calendar
 * date. Two digits of the year leave the century open, so the date setters try one after another
 * against the weekday or the leap-year flag. A day of the year is first made a month and day, then
 * passes the same checks as a date sent directly. A minute without a year waits for SetYear.
 */
#include <cctype>

#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {

std::span<const CodeReader* const> CodeReaders() {
  // Decode keeps the first of equal scores, so this order settles ties.
  static const CodeReader* const kAll[] = {&kDcf77Reader, &kMsfReader, &kWwvbReader, &kJjyReader};
  return kAll;
}

const CodeReader* ReaderNamed(std::string_view name) {
  for (const CodeReader* reader : CodeReaders()) {
    const std::string_view own = reader->name;
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size(); ++i) {
      // Only the given name is lowered: a reader's own name has to be in lower case to be found.
      // The cast keeps negative chars from tolower, where they are undefined.
      same = same && std::tolower(static_cast<unsigned char>(name[i])) == own[i];
    }
    if (same) return reader;
  }
  return nullptr;
}

namespace {

// 0 = Sunday: days since 1970-01-01 (a Thursday) by the civil calendar.
int WeekdayOf(int year, int month, int day) {
  // January and February count to the year before, which puts a leap day last. 2027-01-02 gives y
  // = 2026, of_year = 307 and 20820 days, 2 past whole weeks; 2 + 4 is 6, Saturday.
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int of_era = y - era * 400;                                              // [0, 399]
  const int of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // [0, 365]
  const int days = era * 146097 + of_era * 365 + of_era / 4 - of_era / 100 + of_year - 719468;
  return ((days % 7) + 7 + 4) % 7;
}

// The month and day of a day of the year, or false past the year's end.
bool MonthDayOf(int year, int day_of_year, int& month, int& day) {
  if (day_of_year < 1 || day_of_year > (LeapYear(year) ? 366 : 365)) return false;
  month = 1;
  day = day_of_year;
  while (day > DaysInMonth(year, month)) day -= DaysInMonth(year, month++);
  return true;
}

// The codes send two digits of the year; where they send the weekday too,
// it tells the century (they repeat every 400 years): the first of these
// whose date has that weekday.
constexpr int kCenturies[] = {2000, 2100, 2200, 1900};

}  // namespace

void SetDate(MinuteRead& out, int year2, int month, int day, int hour, int minute, int weekday) {
  int year = 2000 + year2;
  bool fits = weekday < 0;
  if (!fits && year2 >= 0 && year2 <= 99 && month >= 1 && month <= 12) {
    for (int century : kCenturies) {
      // 2 January of year 27 is 2027 with weekday 6, but 2127 with weekday 4.
      if (day >= 1 && day <= DaysInMonth(century + year2, month) &&
          WeekdayOf(century + year2, month, day) == weekday) {
        year = century + year2;
        fits = true;
        break;
      }
    }
  }
  bool ok = InRange(out, "year", year2, 0, 99);
  ok = InRange(out, "month", month, 1, 12) && ok;
  // Skipped after a bad month, for which DaysInMonth has no answer; the other checks stand left of
  // && and so run even after a failure.
  ok = ok && InRange(out, "day", day, 1, DaysInMonth(year, month));
  ok = InRange(out, "hour", hour, 0, 23) && ok;
  ok = InRange(out, "minute", minute, 0, 59) && ok;
  if (ok && !fits) {
    out.faults.push_back("weekday " + std::to_string(weekday) + " fits the date in no century");
  }
  out.year = year;
  out.month = month;
  out.day = day;
  out.hour = hour;
  out.minute = minute;
  out.time_known = ok;
}

void SetDayOfYear(MinuteRead& out, int year2, int day_of_year, int hour, int minute, int weekday,
                  int leap_year) {
  out.day_of_year = day_of_year;
  if (year2 < 0) {
    bool ok = InRange(out, "day of year", day_of_year, 1, 366);
    ok = InRange(out, "hour", hour, 0, 23) && ok;
    ok = InRange(out, "minute", minute, 0, 59) && ok;
    out.year = -1;
    out.hour = hour;
    out.minute = minute;
    out.time_known = ok;
    return;
  }
  int year = 2000 + year2, month = 0, day = 0;
  for (int century : kCenturies) {  // only 00 tells them apart: 2000 is a leap year, 2100 not
    if (leap_year >= 0 && LeapYear(century + year2) == (leap_year == 1)) {
      year = century + year2;
      break;
    }
  }
  if (weekday >= 0) {
    for (int century : kCenturies) {
      if (MonthDayOf(century + year2, day_of_year, month, day) &&
          WeekdayOf(century + year2, month, day) == weekday) {
        year = century + year2;
        break;
      }
    }
  }
  // Worked out again, as the loop may leave the month and day of a century that was not chosen.
  if (!MonthDayOf(year, day_of_year, month, day)) {
    InRange(out, "day of year", day_of_year, 1, LeapYear(year) ? 366 : 365);
    InRange(out, "hour", hour, 0, 23);
    InRange(out, "minute", minute, 0, 59);
    return;
  }
  if (weekday >= 0) {
    SetDate(out, year2, month, day, hour, minute, weekday);
  } else {
    SetDate(out, year2, month, day, hour, minute);
    // Without a weekday SetDate takes 2000 + year2, so the century found by the flag is put back:
    // year 0 with flag 0 is 2100, whose day 60 is 1 March.
    out.year = out.time_known ? year : out.year;
  }
}

void SetYear(MinuteRead& r, int year) {
  // Day 366 of a common year ends here. time_known is cleared but never set, so an hour found out
  // of range earlier still counts.
  if (year < 0 || r.day_of_year < 1 || r.day_of_year > (LeapYear(year) ? 366 : 365)) {
    r.time_known = false;
    return;
  }
  r.year = year;
  int month = 1, day = r.day_of_year;
  while (day > DaysInMonth(year, month)) day -= DaysInMonth(year, month++);
  r.month = month;
  r.day = day;
}

std::string AtSecond(int second, const std::string& what) {
  return "second " + std::to_string(second) + ": " + what;
}

}  // namespace minutemark::decode
