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
  std::int8_t weekday = 1;   // [1, 7], 1 = Monday ... 7 = Sunday
  bool summer_time = false;  // the local zone at the minute mark keeps summer time
  // Summer time begins or ends within the hour the frame is sent in.
  bool zone_change_ahead = false;
};

enum class FrameKind {
  // Entries 0..20 all 0, as the program has always sent them.
  kPlain,
  // Also entry 20 (start of encoded time) = 1, 17/18 for summer/standard time
  // and 16 announcing a change: what most receivers insist on.
  kStandard,
};

// Entries 0..15 and 19 stay 0 (no weather data, call bit or leap second);
// 21..58 carry minute, hour, day, weekday, month and two-digit year as BCD,
// least significant bit first, with even parity after minute, hour and date.
MinuteFrame LayoutFrame(const AnnouncedMinute& announced, FrameKind kind = FrameKind::kPlain);

}  // namespace minutemark
