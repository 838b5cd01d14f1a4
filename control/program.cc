#include "control/program.h"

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
  EscapePoll escape_poll(machine);
  FrameEncoder frames(machine, kind);
  // Filled before the first search: the start-up sees the encoder only
  // through the minutes it builds.
  frames.InitMonthOffsets();
  PassEveryMinute pass;
  FilteredEncoder filtered(frames, filter != nullptr ? *filter : pass);
  MinuteEncoder& encoder = filter != nullptr ? static_cast<MinuteEncoder&>(filtered) : frames;
  StartUp start_up(machine, encoder, escape_poll);
  start_up.ChooseOutputPort();
  Transmitter transmitter(machine, encoder, escape_poll, start_up.output_port());
  for (;;) {
    start_up.Synchronise();
    transmitter.RunMinuteCycle();  // returns when the clock has left the cycle's rhythm
  }
}

}  // namespace minutemark
