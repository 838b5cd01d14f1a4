// The line a headless run writes per minute: what the frame announces, then
// its 59 digits, e.g. "2025-03-30 03:00 CEST 00000000000000001100100...".
#pragma once

#include <string>

namespace minutemark {

// `digits`: the frame as shown on row 3 (60 digits in a minute that ends with
// a leap second, all of them logged). The frame holds only two year digits;
// the century is the one that puts the year nearest to `clock_year`. The zone
// appears when the frame names one (entries 17 and 18).
std::string FrameLogLine(const std::string& digits, int clock_year);

}  // namespace minutemark
