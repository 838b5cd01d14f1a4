// Gregorian calendar arithmetic on civil minutes, freestanding and constexpr.
#pragma once

#include <array>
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

// Days in a common year before the first of each month, January first.
constexpr std::array<std::int16_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};

constexpr bool IsLeapYear(std::int32_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int DaysInMonth(std::int32_t year, int month) {
  if (month == 12) return 31;
  return kDaysBeforeMonth[month] - kDaysBeforeMonth[month - 1] +
         (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Leap days in the years 1..year of the proleptic Gregorian calendar; year >= 0.
constexpr std::int32_t LeapDaysThrough(std::int32_t year) {
  return year / 4 - year / 100 + year / 400;
}

// Days since 1 January 1970 (negative before it); years 1..9999.
constexpr std::int32_t DayNumber(std::int32_t year, int month, int day) {
  return 365 * (year - 1970) + LeapDaysThrough(year - 1) - LeapDaysThrough(1969) +
         kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0) + day - 1;
}

// The weekday of the day `days` after 1 January 1970 (a Thursday):
// 1 = Monday ... 7 = Sunday, also before 1970.
constexpr int WeekdayOf(std::int32_t days) { return ((days + 3) % 7 + 7) % 7 + 1; }

// Midnight of the day `days` after 1 January 1970.
constexpr CivilMinute CivilDayOf(std::int32_t days) {
  // An estimate at or below the true year, then stepped up.
  std::int32_t year = days >= 0 ? 1970 + days / 366 : 1970 + days / 365 - 1;
  while (DayNumber(year + 1, 1, 1) <= days) ++year;
  int month = 1;
  while (month < 12 && DayNumber(year, month + 1, 1) <= days) ++month;
  CivilMinute m;
  m.year = static_cast<std::int16_t>(year);
  m.month = static_cast<std::int8_t>(month);
  m.day = static_cast<std::int8_t>(days - DayNumber(year, month, 1) + 1);
  m.hour = 0;
  m.minute = 0;
  return m;
}

// The civil minute `minutes` after m (before it when negative), every field carried.
constexpr CivilMinute AddMinutes(const CivilMinute& m, std::int32_t minutes) {
  std::int32_t of_day = m.hour * 60 + m.minute + minutes % 1440;  // (-1440, 2880)
  std::int32_t days = DayNumber(m.year, m.month, m.day) + minutes / 1440;
  if (of_day < 0) {
    of_day += 1440;
    --days;
  } else if (of_day >= 1440) {
    of_day -= 1440;
    ++days;
  }
  CivilMinute result = CivilDayOf(days);
  result.hour = static_cast<std::int8_t>(of_day / 60);
  result.minute = static_cast<std::int8_t>(of_day % 60);
  return result;
}

// 1 = 1 January ... 365 or 366 = 31 December.
constexpr int DayOfYear(std::int32_t year, int month, int day) {
  return kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0) + day;
}

// 0 = Sunday ... 6 = Saturday, of the day `days` after 1 January 1970 (a Thursday).
constexpr int WeekdayFromSunday(std::int32_t days) {
  return (static_cast<int>(days % 7) + 11) % 7;  // days % 7 in (-7, 7)
}

}  // namespace minutemark
