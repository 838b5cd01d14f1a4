// Gregorian calendar arithmetic on civil minutes, freestanding and constexpr.
#pragma once

#include <cstdint>

namespace minutemark {

// A local date and time to the minute, as the time code names it.
struct CivilMinute {
  std::int16_t year = 2000;  // [1, 9999], four digits
  std::int8_t month = 1;     // [1, 12]
  std::int8_t day = 1;       // [1, 31]
  std::int8_t hour = 0;      // [0, 23]
  std::int8_t minute = 0;    // [0, 59]

  friend constexpr bool operator==(const CivilMinute&, const CivilMinute&) = default;
};

constexpr bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int DaysInMonth(int year, int month) {
  constexpr std::int8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Leap days in the years 1..year of the proleptic Gregorian calendar.
constexpr std::int32_t LeapDaysThrough(std::int32_t year) {
  return year / 4 - year / 100 + year / 400;
}

// The minute that follows, carrying into hour, day, month and year.
constexpr CivilMinute FollowingMinute(CivilMinute m) {
  if (++m.minute < 60) return m;
  m.minute = 0;
  if (++m.hour < 24) return m;
  m.hour = 0;
  if (++m.day <= DaysInMonth(m.year, m.month)) return m;
  m.day = 1;
  if (++m.month <= 12) return m;
  m.month = 1;
  ++m.year;
  return m;
}

}  // namespace minutemark
