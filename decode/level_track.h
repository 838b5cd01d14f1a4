// A recording read back as a receiver sees the carrier: the moments at
// which it turns reduced and full again, in microseconds from the start of
// the recording. Both the VCD and the WAV reader produce this; everything
// after them knows nothing of files.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace minutemark::decode {

struct LevelChange {
  std::int64_t micros;  // from the start of the recording
  bool reduced;         // the level from here on
};

// A trace's `phase` wire: from each second's start, the phase symbol that
// second sends (WWVB's phase bit, DCF77's chip sequence or its complement).
struct PhaseChange {
  std::int64_t micros;
  bool value;
};

struct LevelTrack {
  std::vector<LevelChange> changes;  // in time order, each a change of level
  bool starts_reduced = false;       // the level before the first change
  std::int64_t end_micros = 0;       // how long the recording lasts
  // False where the recording does not say which level is the reduced one
  // (a receiver's output line, a VCD wire other than `pulse`): the decoder
  // then tries the track the other way round too.
  bool polarity_known = true;
  int carrier_hz = 0;              // estimated from the samples; 0 when none (baseband, VCD)
  std::string description;         // one line on what was read, for the report's head
  bool has_phase = false;          // the recording carries the phase symbols
  std::vector<PhaseChange> phase;  // in time order; 0 before the first
  // A carrier's I/Q, one value a millisecond, against the carrier_hz the
  // recording was mixed with: its phase is read from these. Empty for a
  // trace and a baseband line.
  std::vector<std::complex<float>> carrier;
  double carrier_mixed_hz = 0;  // the frequency the I/Q is against
};

// The phase symbol at `micros` of a track that has them.
inline bool PhaseAt(const LevelTrack& track, std::int64_t micros) {
  const auto after =
      std::upper_bound(track.phase.begin(), track.phase.end(), micros,
                       [](std::int64_t at, const PhaseChange& c) { return at < c.micros; });
  return after != track.phase.begin() && std::prev(after)->value;
}

// The same track with full and reduced exchanged.
inline LevelTrack Inverted(LevelTrack track) {
  track.starts_reduced = !track.starts_reduced;
  for (LevelChange& change : track.changes) change.reduced = !change.reduced;
  return track;
}

// A file that cannot be read as a recording: the reason, for one line.
class UnreadableRecording : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace minutemark::decode
