// The DCF77 bit layout of one minute: a pure function from the announced
// civil minute to the 59 entries sent in seconds 0..58.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/calendar.h"

namespace minutemark {

// Indexed by the second of the minute in which the entry is sent; each 0 or 1.
using MinuteFrame = std::array<std::int16_t, 59>;

struct AnnouncedMinute {
  CivilMinute time;
  std::int8_t weekday = 1;  // [1, 7], 1 = Monday ... 7 = Sunday
};

// Entries 0..20 stay 0 (no weather data, call bit, zone bits or start bit);
// 21..58 carry minute, hour, day, weekday, month and two-digit year as BCD,
// least significant bit first, with even parity after minute, hour and date.
MinuteFrame LayoutFrame(const AnnouncedMinute& announced);

}  // namespace minutemark
