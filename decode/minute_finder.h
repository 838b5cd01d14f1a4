// The minutes of a recording in one code: its seconds read as symbols, the
// minute starts the code's marks give (a start that is no minute from the
// next is a lost pulse read as a mark, and is dropped), and each stretch
// between two starts read as a minute, or as several where marks are
// missing. A stretch before the first start or after the last that is not a
// whole minute is the recording's cut, not a fault, and is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/code_reader.h"
#include "decode/level_track.h"

namespace minutemark::decode {

struct DecodedMinute {
  std::int64_t start_micros;  // of its first second, in the recording
  std::size_t first_second;   // its index in the decoding's seconds
  std::string symbols;        // one a second
  MinuteRead read;
  bool ok() const { return read.faults.empty(); }
};

struct Decoding {
  const CodeReader* reader = nullptr;
  bool inverted = false;  // the track was read the other way up
  std::vector<GridSecond> seconds;
  std::string symbols;  // of every second
  std::vector<DecodedMinute> minutes;
  int ok_minutes = 0;
  int readable_seconds = 0;  // with a symbol of the code
  std::string phase_note;    // what was read of a carrier's phase, for the report's head
};

Decoding DecodeWith(const LevelTrack& track, const CodeReader& reader);

// The faults of one second that are not the code's: no symbol of the code
// in it, or a length far from a second (not judged where `keyed`).
void SecondFaults(const CodeReader& reader, const GridSecond& second, char symbol, bool keyed,
                  int index, std::vector<std::string>& faults);

// What a second holds, for a fault or a listing: "0-100 200-300 ms", "no reduction".
std::string ReductionText(const GridSecond& second);

}  // namespace minutemark::decode
