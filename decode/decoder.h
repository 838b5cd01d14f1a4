// A recording's minutes in the code that reads best: each code's reader is
// tried (and a track whose polarity is open, both ways up), and the one with
// the most minutes read whole wins; then one whose carrier the recording
// has, then the one with the fewest faults.
#pragma once

#include <string>

#include "decode/minute_finder.h"

namespace minutemark::decode {

// `only`: the code to read, or null to find it.
Decoding Decode(const LevelTrack& track, const CodeReader* only);

// The carriers a code is sent on, and the square waves the program plays
// for them at 48 kHz.
bool CarrierFits(const CodeReader& reader, int carrier_hz);

// One line of the report: the time the minute names in ISO form (UTC with
// a Z), the code, where the minute begins in the recording, its fields, and
// "ok" or what is wrong.
std::string MinuteLine(const CodeReader& reader, const DecodedMinute& minute);

// "2027-01-02T12:02", or question marks in that form when the fields make no time.
std::string IsoTime(const MinuteRead& read);

}  // namespace minutemark::decode
