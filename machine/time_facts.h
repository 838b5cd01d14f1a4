// What a time code tells beyond the local date and time, as the machine
// knows it: the zone at given moments, the leap seconds ahead and UT1 - UTC.
// A machine that knows nothing of them (MS-DOS) answers offset 0 without
// summer time, no leap second and 0.
//
// Universal time follows from these: the minute the clock texts name, less
// ZoneAt(0)'s offset, is the UTC minute; a leap second is always the second
// 23:59:60 UTC of its day.
#pragma once

#include <cstdint>

namespace minutemark {

// The local time zone in force at some moment.
struct LocalZone {
  std::int16_t utc_offset_minutes = 0;  // local time minus universal time
  // The zone keeps its summer time: the larger of its offsets in the year,
  // whatever the zone database calls daylight saving.
  bool summer_time = false;

  friend constexpr bool operator==(const LocalZone&, const LocalZone&) = default;
};

// The next leap second, from the minute the clock (rounded as for TimeText) reads now.
struct LeapSecondAhead {
  // Whole minutes from the start of the minute read now to the start of the
  // minute that the leap second ends (23:59 UTC of its day): 0 during that
  // minute itself, 1 in the minute before it. [0, ...); meaningless if no sign.
  std::int32_t minutes = 0;
  // +1: second 23:59:60 is inserted; -1: second 23:59:59 is left out; 0: none known.
  std::int8_t sign = 0;

  friend constexpr bool operator==(const LeapSecondAhead&, const LeapSecondAhead&) = default;
};

class TimeFacts {
 public:
  // The zone in force `minutes_ahead` whole minutes after the start of the
  // minute the clock (rounded as for TimeText) reads now.
  virtual LocalZone ZoneAt(std::int16_t minutes_ahead) = 0;
  // The first leap second that ends the minute read now or a later one.
  virtual LeapSecondAhead NextLeapSecond() = 0;
  // UT1 - UTC in tenths of a second, [-9, 9], at the start of the minute
  // `minutes_ahead` whole minutes after the one read now: a leap second
  // passed by then has moved it by a whole second. 0 when not known.
  virtual std::int8_t Dut1Tenths(std::int16_t minutes_ahead) = 0;

 protected:
  ~TimeFacts() = default;
};

}  // namespace minutemark
