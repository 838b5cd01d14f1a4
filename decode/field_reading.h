// What the code readers share: weighted bits, parities, ranges and the
// calendar a date is checked against.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "decode/code_reader.h"

namespace minutemark::decode {

// The sum of `weights` over the seconds from `first` on where `is_one`.
template <typename IsOne>
int Weighted(IsOne is_one, int first, std::initializer_list<int> weights) {
  int value = 0, s = first;
  for (int w : weights) value += is_one(s++) ? w : 0;
  return value;
}

template <typename IsOne>
int OnesIn(IsOne is_one, int first, int last) {
  int ones = 0;
  for (int s = first; s <= last; ++s) ones += is_one(s) ? 1 : 0;
  return ones;
}

inline bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

inline void Field(MinuteRead& out, const char* name, int value) {
  out.fields.push_back({name, std::to_string(value)});
}

// The fields of a code that sends its date as month and day (DCF77, MSF), in
// the order the report lists them, whatever order the code sends them in.
inline void CalendarFields(MinuteRead& out, int minute, int hour, int day, int weekday, int month,
                           int year) {
  Field(out, "minute", minute);
  Field(out, "hour", hour);
  Field(out, "day", day);
  Field(out, "weekday", weekday);
  Field(out, "month", month);
  Field(out, "year", year);
}

// Says a fault unless `value` is in [low, high]; whether it is.
inline bool InRange(MinuteRead& out, const char* name, int value, int low, int high) {
  if (value >= low && value <= high) return true;
  out.faults.push_back(std::string(name) + " " + std::to_string(value) + " out of range");
  return false;
}

// The time of the fields, if every one is in range: year (two digits, as
// every code sends it), month, day; `weekday` (0 = Sunday; -1 where the
// code sends none) picks the century, 2000 first, and is a fault where no
// century has it.
void SetDate(MinuteRead& out, int year2, int month, int day, int hour, int minute,
             int weekday = -1);
// The same from a day of the year (1 = 1 January); a year of -1 leaves the
// date for the minutes around to give (JJY's call-sign minutes send none).
// `leap_year` (1 or 0; -1 where not sent) picks the century as a weekday does.
void SetDayOfYear(MinuteRead& out, int year2, int day_of_year, int hour, int minute,
                  int weekday = -1, int leap_year = -1);

// "second 12: ..." for the fault list.
std::string AtSecond(int second, const std::string& what);

}  // namespace minutemark::decode
