// The time codes the program can send, and what sets each apart besides its
// encoder: its name on the command line and the screen, its carrier, the
// zone its station keeps, the minute a frame names, the DUT1 it can carry
// and the time scale it sends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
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
  // The tz zone whose time the station's clocks expect; for a code that
  // sends UTC, the zone whose summer time its summer-time bits follow.
  const char* station_zone;
  // The frame sent during a minute names the minute that begins at the
  // next mark (DCF77, MSF), or the minute it begins with (WWVB, JJY). So
  // does its DUT1.
  bool names_next_mark;
  std::int8_t dut1_limit_tenths;  // [0, 9]: DUT1 sent up to this either way; 0: none
  bool sends_utc;                 // UTC rather than the local time of the zone
  // Its name ends the status line and begins each log line, and row 2 shows
  // the minute its frame names; DCF77's rows and log keep their first form.
  bool labelled;
};

inline constexpr TimeCodeTraits kTimeCodes[] = {
    {TimeCode::kDcf77, "dcf77", "DCF77", kDcf77Carrier, "Europe/Berlin", true, 0, false, false},
    {TimeCode::kMsf, "msf", "MSF", kMsfCarrier, "Europe/London", true, 8, false, true},
    // Fort Collins keeps the time of US rules.
    {TimeCode::kWwvb, "wwvb", "WWVB", kWwvbCarrier, "America/Denver", false, 9, true, true},
    {TimeCode::kJjy, "jjy", "JJY", kJjyCarrier, "Asia/Tokyo", false, 0, false, true},
};

// TraitsOf indexes the table by the code.
constexpr bool InCodeOrder() {
  for (std::size_t i = 0; i < sizeof kTimeCodes / sizeof kTimeCodes[0]; ++i) {
    if (static_cast<std::size_t>(kTimeCodes[i].code) != i) return false;
  }
  return true;
}
static_assert(InCodeOrder(), "kTimeCodes lists the codes in the order of TimeCode");

// The minute that the frame of `facts` names, on the code's time scale.
constexpr CivilMinute NamedMinute(const TimeCodeTraits& code, const CodeFacts& facts) {
  if (code.sends_utc) return code.names_next_mark ? AddMinutes(facts.utc, 1) : facts.utc;
  return code.names_next_mark ? facts.local_next : facts.local;
}

constexpr const TimeCodeTraits& TraitsOf(TimeCode code) {
  return kTimeCodes[static_cast<int>(code)];
}

}  // namespace minutemark
