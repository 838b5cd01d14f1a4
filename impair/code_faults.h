// The faults that need to know the code: a second's other symbol, the code's
// own parity bits and its minute mark. Pure functions on a MinuteShape as the
// code's encoder built it.
#pragma once

#include <string>

#include "encoder/minute_shape.h"
#include "encoder/time_code.h"
#include "impair/fault_text.h"

namespace minutemark {

// "" when `asked` makes sense for `code`, else what is wrong, for one line
// (a parity the code does not have, a second that is always a marker).
std::string CheckFaultForCode(const ImpairSpec& asked, TimeCode code);

// Sends second `second` with the other value of its bit (MSF: bit A, or B
// when `b`). False, and the minute as it was, when the second carries no bit
// there (a marker, the call sign, a second past the minute's end).
bool FlipSecond(MinuteShape& minute, TimeCode code, int second, bool b = false);
// The other phase symbol in `second` of a minute that keys phase; false when
// it has none there.
bool FlipPhase(MinuteShape& minute, int second);

// Flips the code's parity bit `number` (from 1): DCF77 28, 35, 58 (minute,
// hour, date); MSF 54B-57B (year, month and day, weekday, time); JJY 36, 37
// (PA1 of the hour, PA2 of the minute). False for WWVB, which has none.
bool BreakParity(MinuteShape& minute, TimeCode code, int number);

// Fills the minute mark with a 0 so that the minute cannot be found: DCF77's
// empty last second gets a 100 ms pulse; the 500 ms of MSF's second 0 and the
// marker that follows WWVB's and JJY's second 59 become a 0.
bool DropMark(MinuteShape& minute, TimeCode code);

// No reduction in that second. False when it had none or is past the end.
bool DropSecond(MinuteShape& minute, int second);

}  // namespace minutemark
