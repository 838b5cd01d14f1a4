// Reads one wire of a Value Change Dump as a level track. The program's
// traces carry `pulse`, 1 while the carrier is reduced; a logic analyser's
// capture of a receiver's output carries a wire of any name.
#pragma once

#include <istream>
#include <string>

#include "decode/level_track.h"

namespace minutemark::decode {

// Throws UnreadableRecording when the text is no VCD or lacks the wire.
// A wire named `pulse` is taken as 1 = reduced; any other leaves the
// polarity open.
LevelTrack ReadVcd(std::istream& in, const std::string& wire);

}  // namespace minutemark::decode
