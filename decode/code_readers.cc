#include <cctype>

#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {

std::span<const CodeReader* const> CodeReaders() {
  static const CodeReader* const kAll[] = {&kDcf77Reader, &kMsfReader, &kWwvbReader, &kJjyReader};
  return kAll;
}

const CodeReader* ReaderNamed(std::string_view name) {
  for (const CodeReader* reader : CodeReaders()) {
    const std::string_view own = reader->name;
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size(); ++i) {
      same = same && std::tolower(static_cast<unsigned char>(name[i])) == own[i];
    }
    if (same) return reader;
  }
  return nullptr;
}

void SetDate(MinuteRead& out, int year2, int month, int day, int hour, int minute) {
  const int year = 2000 + year2;
  bool ok = InRange(out, "year", year2, 0, 99);
  ok = InRange(out, "month", month, 1, 12) && ok;
  ok = ok && InRange(out, "day", day, 1, DaysInMonth(year, month));
  ok = InRange(out, "hour", hour, 0, 23) && ok;
  ok = InRange(out, "minute", minute, 0, 59) && ok;
  out.year = year;
  out.month = month;
  out.day = day;
  out.hour = hour;
  out.minute = minute;
  out.time_known = ok;
}

void SetDayOfYear(MinuteRead& out, int year2, int day_of_year, int hour, int minute) {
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
  const int year = 2000 + year2;
  if (!InRange(out, "day of year", day_of_year, 1, LeapYear(year) ? 366 : 365)) {
    InRange(out, "hour", hour, 0, 23);
    InRange(out, "minute", minute, 0, 59);
    return;
  }
  int month = 1, day = day_of_year;
  while (day > DaysInMonth(year, month)) day -= DaysInMonth(year, month++);
  SetDate(out, year2, month, day, hour, minute);
}

void SetYear(MinuteRead& r, int year) {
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
