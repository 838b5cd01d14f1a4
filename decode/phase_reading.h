// The phase symbols of each minute of a decoding, where the recording has
// them: a trace's phase wire, read in the middle of each second, or a
// carrier keyed in its phase. Each minute gets its phase= field and the
// code's checks on it; where the carrier leaves the sign open, each minute's
// own fixed bits settle it (a minute that has none takes its neighbour's).
#pragma once

#include "decode/level_track.h"
#include "decode/minute_finder.h"

namespace minutemark::decode {

void ReadPhase(const LevelTrack& track, Decoding& d);

}  // namespace minutemark::decode
