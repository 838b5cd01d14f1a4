// The faults of a run, applied to each minute's shape after the encoder has
// built it and before the minute cycle sends it, so that the screen and the
// log keep the true frame. Minutes count from 1, the first whole minute sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/minute_shape.h"
#include "impair/code_faults.h"
#include "impair/fault_text.h"
#include "impair/prng.h"
#include "impair/sound_faults.h"

namespace minutemark {

struct MinuteImpairment {
  std::string note;                  // the faults applied, "flip:30 parity"; "" for none
  std::optional<SoundWindow> sound;  // noise or fading for the sound outputs
};

class Impairments {
 public:
  // Each fault with a random part draws from its own stream of `seed`.
  Impairments(std::vector<ImpairSpec> asked, TimeCode code, std::uint64_t seed);

  // The next minute of the run, beginning at program time `start_micros`:
  // applies the faults in a fixed order whatever the command line's (the
  // symbols first, then stretch, jitter and, over all, an outage) and says
  // which changed it.
  MinuteImpairment ApplyToNextMinute(MinuteShape& minute, std::int64_t start_micros);

  // The most noise a minute can bring, relative to the full carrier's power.
  double WorstNoisePower() const;
  bool HasSoundFaults() const;

 private:
  struct Fault {
    ImpairSpec asked;
    Prng random;
  };
  bool ApplySymbols(const ImpairSpec& asked, MinuteShape& minute) const;

  std::vector<Fault> faults_;
  TimeCode code_;
  int minute_ = 0;           // the minute last impaired
  int outage_left_ = 0;      // seconds of a pause still to come
  std::string outage_note_;  // the fault that began it
  bool outage_off_ = false;  // its carrier is off, not reduced
};

}  // namespace minutemark
