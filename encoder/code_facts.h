// What the time-code encoders need to know about the minute they encode,
// besides its date and time: the zone's summer time at the moments each code
// looks at, the leap second to come, and DUT1. The caller (the minute cycle,
// through the machine services) gathers them; the encoders only read them, so
// each is a pure function of this one value.
#pragma once

#include <cstdint>

#include "encoder/calendar.h"

namespace minutemark {

// Whether the local zone keeps summer time at each moment a code needs. The
// "minute sent" is the one whose second 0 starts the frame; its "next mark"
// is the second 0 after it.
struct SummerTimeFacts {
  bool at_minute = false;          // at the start of the minute sent
  bool at_next_mark = false;       // at the next mark (MSF 58B)
  bool hour_after_minute = false;  // 60 minutes after the start of the minute sent (DCF77 16)
  bool hour_after_next = false;    // 60 minutes after the next mark (with at_minute: MSF 53B)
  bool at_utc_day_start = false;   // at 00:00 UTC of the UTC day of the minute sent (WWVB 58)
  bool at_utc_day_end = false;     // at 24:00 UTC ending that day (WWVB 57)
};

// The next leap second, always the last second of a UTC month: 23:59:60 UTC
// inserted, or 23:59:59 UTC left out.
struct LeapSecondDue {
  std::int8_t sign = 0;  // +1 inserted, -1 left out, 0 none known
  // [0, 2^31) whole minutes from the start of the minute sent to the start of
  // the UTC minute that holds the leap second (23:59 of the month's last day);
  // 0: the minute sent is that minute, 61 seconds long (59 when left out).
  std::int32_t minutes_to = 0;
};

struct CodeFacts {
  CivilMinute local;       // the minute sent, in local civil time
  CivilMinute local_next;  // the next mark in local civil time: after 00:59 GMT, 02:00 BST
  CivilMinute utc;         // the minute sent in UTC
  SummerTimeFacts summer_time;
  LeapSecondDue leap;
  // DUT1 = UT1 - UTC during the minute sent, in tenths of a second: MSF sends
  // [-8, 8], WWVB [-9, 9]; a value beyond a code's range is sent as its limit.
  std::int8_t dut1_tenths = 0;
  // And during the minute after it, which MSF's frame names: its leap
  // minute already carries the DUT1 of the minute after the leap second.
  std::int8_t dut1_next_tenths = 0;
};

// True when the leap second falls in the last minute of the UTC month that
// `utc` lies in, and `utc` is not past that minute.
constexpr bool LeapSecondEndsThisMonth(const CivilMinute& utc, const LeapSecondDue& leap) {
  if (leap.sign == 0 || leap.minutes_to < 0) return false;
  const CivilMinute at = AddMinutes(utc, leap.minutes_to);
  return at.year == utc.year && at.month == utc.month;
}

// The length of the minute sent: 60 seconds, or 61 / 59 with a leap second in it.
constexpr int MinuteLength(const LeapSecondDue& leap) {
  return leap.minutes_to == 0 ? 60 + leap.sign : 60;
}

}  // namespace minutemark
