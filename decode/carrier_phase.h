// The phase symbols of a recorded carrier, one a second, read as a phase
// receiver does: a reference that follows the carrier's own phase (a
// recorder whose clock is off by 100 ppm turns a 60 kHz carrier by 6 cycles
// a second against its nominal frequency), then each second against it.
// WWVB's inversion is read as the sign in the full-power part of the
// second, against a reference taken through the square of the carrier (the
// keying gone), so the sign of all is open until the frames settle it.
// DCF77's chips are correlated with their sequence against the second's
// unkeyed carrier, which the balanced sequence leaves as the mean phase.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "decode/code_reader.h"
#include "decode/second_grid.h"

namespace minutemark::decode {

struct CarrierPhaseReading {
  // One a second of the grid: '0', '1', or '?' where it could not be read;
  // empty where the carrier is not keyed so (sent without phase).
  std::string symbols;
  bool sign_open = false;  // the symbols may all be inverted
  double offset_hz = 0;    // the carrier against the frequency it was mixed at
  double deviation = 0;    // DCF77: the keying's measured deviation, in degrees
};

// `carrier`: one I/Q value a millisecond (LevelTrack::carrier).
CarrierPhaseReading ReadCarrierPhase(const std::vector<std::complex<float>>& carrier,
                                     PhaseKeying keying, const std::vector<GridSecond>& seconds);

// DCF77's 512 chips: c[0..9] = 0000010001, then c[n] = c[n-5] xor c[n-9].
const std::vector<bool>& Dcf77Chips();

}  // namespace minutemark::decode
