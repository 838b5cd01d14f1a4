#include "control/program.h"

#include "control/escape_poll.h"
#include "control/start_up.h"
#include "control/transmitter.h"
#include "encoder/frame_encoder.h"

namespace minutemark {

void RunProgram(MachineServices& machine, FrameKind kind) {
  FrameEncoder encoder(machine, kind);
  RunProgram(machine, encoder, TextView());
}

void RunProgram(MachineServices& machine, MinuteEncoder& encoder, TextView code_label) {
  EscapePoll escape_poll(machine);
  StartUp start_up(machine, encoder, escape_poll);
  start_up.ChooseOutputPort();
  Transmitter transmitter(machine, encoder, escape_poll, start_up.output_port(), code_label);
  for (;;) {
    start_up.Synchronise();
    transmitter.RunMinuteCycle();  // returns when the clock has left the cycle's rhythm
  }
}

}  // namespace minutemark
