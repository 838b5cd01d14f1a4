#include "control/program.h"

#include "control/clock_seconds.h"
#include "control/escape_poll.h"
#include "control/filtered_encoder.h"
#include "control/start_up.h"
#include "control/transmitter.h"
#include "encoder/frame_encoder.h"

namespace minutemark {
namespace {

class PassEveryMinute final : public MinuteFilter {
 public:
  void FilterMinute(MinuteShape&) override {}
};

}  // namespace

void RunProgram(MachineServices& machine, FrameKind kind, MinuteFilter* filter) {
  FrameEncoder frames(machine, kind);
  // Filled before the first search: the start-up sees the encoder only
  // through the minutes it builds.
  frames.InitMonthOffsets();
  RunProgram(machine, frames, TextView(), filter);
}

void RunProgram(MachineServices& machine, MinuteEncoder& built, TextView code_label,
                MinuteFilter* filter) {
  EscapePoll escape_poll(machine);
  PassEveryMinute pass;
  FilteredEncoder filtered(built, filter != nullptr ? *filter : pass);
  MinuteEncoder& encoder = filter != nullptr ? static_cast<MinuteEncoder&>(filtered) : built;
  ClockSeconds seconds(machine, escape_poll);
  StartUp start_up(machine, encoder, escape_poll, seconds);
  start_up.ChooseOutputPort();
  Transmitter transmitter(machine, encoder, escape_poll, seconds, start_up.output_port(),
                          code_label);
  for (;;) {
    const bool leap_second_first = start_up.Synchronise();
    // Returns when the clock has left the second or the minute being sent.
    transmitter.RunMinuteCycle(leap_second_first);
  }
}

}  // namespace minutemark
