// The facts of a minute as a program on this machine would gather them: from
// the time zone TZ names (the tz database) and a leap second given by the
// test. Each code's tests run its encoder on these across real changes of
// summer time.
#pragma once

#include <time.h>

#include <cstdio>
#include <optional>

#include "encoder/code_facts.h"

namespace minutemark {

// A leap second at the end of a UTC month.
struct LeapSecondAt {
  int year, month;
  int sign;  // +1 inserted, -1 left out
};

inline CivilMinute CivilOf(const struct tm& tm) {
  return {static_cast<std::int16_t>(tm.tm_year + 1900), static_cast<std::int8_t>(tm.tm_mon + 1),
          static_cast<std::int8_t>(tm.tm_mday), static_cast<std::int8_t>(tm.tm_hour),
          static_cast<std::int8_t>(tm.tm_min)};
}

inline std::time_t UtcSeconds(int year, int month, int day, int hour, int minute) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return timegm(&tm);
}

// "YYYY-MM-DD HH:MM" in UTC.
inline std::time_t UtcSeconds(const char* text) {
  int year, month, day, hour, minute;
  if (std::sscanf(text, "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5) return -1;
  return UtcSeconds(year, month, day, hour, minute);
}

// The facts of the minute sent that begins at `utc` (whole minutes), in the zone of TZ.
inline CodeFacts FactsAt(std::time_t utc, std::optional<LeapSecondAt> leap = {},
                         int dut1_tenths = 0) {
  auto local = [](std::time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return tm;
  };
  auto summer = [&](std::time_t t) { return local(t).tm_isdst > 0; };
  struct tm utc_tm {};
  gmtime_r(&utc, &utc_tm);
  const std::time_t day_start = utc - (utc % 86400 + 86400) % 86400;

  CodeFacts facts;
  facts.local = CivilOf(local(utc));
  facts.local_next = CivilOf(local(utc + 60));
  facts.utc = CivilOf(utc_tm);
  facts.summer_time = {summer(utc),        summer(utc + 60),
                       summer(utc + 3600), summer(utc + 60 + 3600),
                       summer(day_start),  summer(day_start + 86400)};
  if (leap) {
    // 23:59 UTC of the month's last day: the day before the next month's first.
    const std::time_t minute =
        UtcSeconds(leap->year + leap->month / 12, leap->month % 12 + 1, 1, 0, 0) - 60;
    if (minute >= utc) {
      facts.leap.sign = static_cast<std::int8_t>(leap->sign);
      facts.leap.minutes_to = static_cast<std::int32_t>((minute - utc) / 60);
    }
  }
  // The same in the minute after (no leap second between them here).
  facts.dut1_tenths = static_cast<std::int8_t>(dut1_tenths);
  facts.dut1_next_tenths = facts.dut1_tenths;
  return facts;
}

inline CodeFacts FactsAt(const char* utc, std::optional<LeapSecondAt> leap = {},
                         int dut1_tenths = 0) {
  return FactsAt(UtcSeconds(utc), leap, dut1_tenths);
}

}  // namespace minutemark
