#include "control/program.h"

#include "control/escape_poll.h"
#include "control/start_up.h"
#include "control/transmitter.h"
#include "encoder/frame_encoder.h"

namespace minutemark {

void RunProgram(MachineServices& machine, FrameKind kind) {
  EscapePoll escape_poll(machine);
  FrameEncoder encoder(machine, kind);
  StartUp start_up(machine, encoder, escape_poll);
  start_up.ChooseOutputPort();
  Transmitter transmitter(machine, encoder, escape_poll, start_up.output_port());
  for (;;) {
    start_up.Synchronise();
    transmitter.RunMinuteCycle();  // returns when the clock has left the cycle's rhythm
  }
}

}  // namespace minutemark
