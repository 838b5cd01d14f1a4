// A recording read back as a receiver sees the carrier: the moments at
// which it turns reduced and full again, in microseconds from the start of
// the recording. Both the VCD and the WAV reader produce this; everything
// after them knows nothing of files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace minutemark::decode {

struct LevelChange {
  std::int64_t micros;  // from the start of the recording
  bool reduced;         // the level from here on
};

struct LevelTrack {
  std::vector<LevelChange> changes;  // in time order, each a change of level
  bool starts_reduced = false;       // the level before the first change
  std::int64_t end_micros = 0;       // how long the recording lasts
  // False where the recording does not say which level is the reduced one
  // (a receiver's output line, a VCD wire other than `pulse`): the decoder
  // then tries the track the other way round too.
  bool polarity_known = true;
  int carrier_hz = 0;       // estimated from the samples; 0 when none (baseband, VCD)
  std::string description;  // one line on what was read, for the report's head
};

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
