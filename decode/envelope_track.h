// The envelope of a recording, one level a millisecond, cut into full and
// reduced carrier by a threshold that follows the signal: halfway between
// the highest and the lowest level (in dB for a carrier) of the three
// seconds around each moment,
// so that a carrier fading by 20 dB and back, or a receiver's output whose
// levels drift, keeps its edges. Where those three seconds hold no change
// of level worth the name (an outage), the level stays as it was.
#pragma once

#include <vector>

#include "decode/level_track.h"
#include "decode/wav_reader.h"

namespace minutemark::decode {

struct Envelope {
  std::vector<float> level;  // per millisecond; low = reduced (its log, once cut)
  bool baseband = false;     // the level is the signal's mean, not a carrier's amplitude
  double contrast = 0;       // the full level over the reduced, in the median; 0: carrier off
};

// A carrier's amplitude, or the baseband level where the recording varies
// more in its mean than in its amplitude (a line that is high or low).
Envelope EnvelopeOf(std::vector<Block>&& blocks);  // frees them

// Changes of at most one per 20 ms: shorter stretches are taken for noise.
// Works on the envelope's levels in place.
LevelTrack EnvelopeTrack(Envelope& envelope);

}  // namespace minutemark::decode
