// The faults of a run, as --impair and --seed give them: the filter of the
// minutes and, for the outputs with samples, the filter of their samples.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "control/minute_filter.h"
#include "impair/impaired_minutes.h"
#include "impair/impairments.h"
#include "impair/sound_faults.h"
#include "platform/linux/ports/sample_filter.h"
#include "platform/linux/program_clock.h"

namespace minutemark {

class RunFaults {
 public:
  // `clock` must outlive this.
  RunFaults(const Options& options, ProgramClock& clock);

  // Null when the run has no faults of that kind.
  MinuteFilter* minute_filter() { return minutes_.get(); }
  SampleFilter* sample_filter() { return sound_.get(); }

  // "[impaired: flip:30 parity] " for the minute last built with faults, ""
  // for one sent whole: the start of its log line's note.
  std::string Note() const;
  // The seconds of that minute sent otherwise than built: bit s for second s.
  std::uint64_t ImpairedSeconds() const { return minutes_ ? minutes_->changed_seconds() : 0; }

 private:
  std::unique_ptr<Impairments> faults_;
  std::unique_ptr<SoundFaults> sound_;
  std::unique_ptr<ImpairedMinutes> minutes_;
};

}  // namespace minutemark
