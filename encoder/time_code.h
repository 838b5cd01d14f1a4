// The time codes the program can send, and what sets each apart besides its
// encoder: its name on the command line and the screen, its carrier, the
// DUT1 it can carry and the time scale it sends.
#pragma once

#include <cstdint>

#include "encoder/code_carrier.h"
#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"
#include "machine/text.h"

namespace minutemark {

enum class TimeCode : std::uint8_t { kDcf77, kMsf, kWwvb, kJjy };

struct TimeCodeTraits {
  TimeCode code;
  const char* name;  // on the command line: "dcf77"
  TextView label;    // on the screen and in the log: "DCF77"
  CodeCarrier carrier;
  std::int8_t dut1_limit_tenths;  // [0, 9]: DUT1 sent up to this either way; 0: none
  bool sends_utc;                 // UTC rather than the local time of TZ
  const char* legend;             // the screen's key to its symbols, ASCII, at most 79 columns
};

inline constexpr TimeCodeTraits kTimeCodes[] = {
    {TimeCode::kDcf77, "dcf77", "DCF77", kDcf77Carrier, 0, false,
     "DCF77: 0 = 0.1 s reduced, 1 = 0.2 s; second 59 unreduced: the minute mark"},
    {TimeCode::kMsf, "msf", "MSF", kMsfCarrier, 8, false,
     "MSF: M = minute mark (0.5 s off), 0-3 = A + 2B (bits A and B: 1 = 0.1 s off)"},
    {TimeCode::kWwvb, "wwvb", "WWVB", kWwvbCarrier, 9, true,
     "WWVB: 0 = 0.2 s reduced, 1 = 0.5 s, 2 = marker (0.8 s)"},
    {TimeCode::kJjy, "jjy", "JJY", kJjyCarrier, 0, false,
     "JJY: 0 = 0.8 s full, 1 = 0.5 s, M = marker (0.2 s), C = call sign in Morse"},
};

constexpr const TimeCodeTraits& TraitsOf(TimeCode code) {
  return kTimeCodes[static_cast<int>(code)];
}

}  // namespace minutemark
