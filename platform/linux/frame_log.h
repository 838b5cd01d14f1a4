// The texts that tell which minute is being sent, made from the minute as it
// was built and its facts: the line a headless run writes per minute, e.g.
// "2025-03-30 03:00 CEST 00000000000000001100100..." or "MSF 2026-07-01 12:34
// BST M2000...", and the screen's zone row.
#pragma once

#include <cstdint>
#include <string>

#include "encoder/code_facts.h"
#include "encoder/minute_shape.h"
#include "encoder/time_code.h"

namespace minutemark {

// The zone's abbreviation at `posix_seconds` ("CEST", "BST", "+03"), as
// the C library names it in the zone TZ sets.
std::string ZoneAbbreviationAt(std::int64_t posix_seconds);

// The minute the frame names with the abbreviation of the zone then:
// "2025-03-30 03:00 CEST"; for a code that sends UTC, "2026-07-01 12:34 UTC
// (MDT)", the zone that its summer-time bits follow.
std::string NamedMinuteText(const TimeCodeTraits& code, const CodeFacts& facts);

// The code's name (DCF77's log lines have none), the named minute, then one
// symbol per second of the minute: DCF77's 59 digits, 60 in a minute with a
// leap second, whose mark has none.
std::string FrameLogLine(const TimeCodeTraits& code, const MinuteShape& built,
                         const CodeFacts& facts);
// The same with the named minute's text made already (both lines show it).
std::string FrameLogLine(const TimeCodeTraits& code, const MinuteShape& built,
                         const std::string& named_minute);

// The screen's row 5: the code, the zone whose time is sent and the minute
// the next frame names, "DCF77  Europe/Berlin  next frame 2025-03-30 03:00 CEST".
std::string ZoneRowText(const TimeCodeTraits& code, const CodeFacts& facts,
                        const std::string& zone_name);
std::string ZoneRowText(const TimeCodeTraits& code, const std::string& named_minute,
                        const std::string& zone_name);

}  // namespace minutemark
