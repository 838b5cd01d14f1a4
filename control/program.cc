#include "control/program.h"

#include "control/escape_poll.h"
#include "control/filtered_encoder.h"
#include "control/start_up.h"
#include "control/transmitter.h"
#include "encoder/code_encoder.h"

namespace minutemark {
namespace {

class PassEveryMinute final : public MinuteFilter {
 public:
  void FilterMinute(MinuteShape&) override {}
};

}  // namespace

void RunProgram(MachineServices& machine, const TimeCodeTraits& code, FrameKind kind,
                MinuteFilter* filter) {
  CodeEncoder built(machine, code, kind);
  EscapePoll escape_poll(machine);
  PassEveryMinute pass;
  FilteredEncoder filtered(built, filter != nullptr ? *filter : pass);
  MinuteEncoder& encoder = filter != nullptr ? static_cast<MinuteEncoder&>(filtered) : built;
  StartUp start_up(machine, encoder, escape_poll);
  start_up.ChooseOutputPort();
  Transmitter transmitter(machine, encoder, escape_poll, start_up.output_port(),
                          code.labelled ? code.label : TextView());
  for (;;) {
    start_up.Synchronise();
    transmitter.RunMinuteCycle();  // returns when the clock has left the cycle's rhythm
  }
}

}  // namespace minutemark
