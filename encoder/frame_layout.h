// The DCF77 bit layout of one minute: a pure function from the announced
// civil minute to the 59 entries sent in seconds 0..58.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/calendar.h"
#include "encoder/minute_shape.h"

namespace minutemark {

// Indexed by the second of the minute in which the entry is sent; each 0 or 1.
using MinuteFrame = std::array<std::int16_t, 59>;

struct AnnouncedMinute {
  CivilMinute time;
  std::int8_t weekday = 1;         // [1, 7], 1 = Monday ... 7 = Sunday
  bool summer_time = false;        // the local zone at the minute mark keeps summer time
  bool zone_change_ahead = false;  // the zone changes within the hour the frame is sent in
  bool leap_second_ahead = false;  // a leap second ends the hour the frame is sent in
};

enum class FrameKind {
  // Entries 0..20 all 0, as the program has always sent them.
  kPlain,
  // Also entry 20 (start of encoded time) = 1, 17/18 for summer/standard time,
  // 16 announcing a change and 19 a leap second: what most receivers insist on.
  kStandard,
};

// Entries 0..15 stay 0 (no weather data or call bit); 21..58 carry minute, hour, day, weekday,
// month and two-digit year as BCD, least significant bit first, with even parity after minute, hour
// and date.
MinuteFrame LayoutFrame(const AnnouncedMinute& announced, FrameKind kind = FrameKind::kPlain);

// The seconds that send a frame: entry i as a reduction of 100 ms (0) or
// 200 ms (1) from the start of second i, then the unmodulated minute mark.
// A minute that ends with a leap second has 61 seconds: second 59 carries a
// 0 and second 60 is the mark.
MinuteShape ShapeOfFrame(const MinuteFrame& frame, bool leap_second);

}  // namespace minutemark
