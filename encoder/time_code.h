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
};

inline constexpr TimeCodeTraits kTimeCodes[] = {
    {TimeCode::kDcf77, "dcf77", "DCF77", kDcf77Carrier, 0, false},
    {TimeCode::kMsf, "msf", "MSF", kMsfCarrier, 8, false},
    {TimeCode::kWwvb, "wwvb", "WWVB", kWwvbCarrier, 9, true},
    {TimeCode::kJjy, "jjy", "JJY", kJjyCarrier, 0, false},
};

constexpr const TimeCodeTraits& TraitsOf(TimeCode code) {
  return kTimeCodes[static_cast<int>(code)];
}

}  // namespace minutemark
