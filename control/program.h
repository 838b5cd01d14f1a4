// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "encoder/frame_layout.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram(). DCF77, in frames of `kind`.
[[noreturn]] void RunProgram(MachineServices& machine, FrameKind kind = FrameKind::kPlain);
// Any code, by its encoder; `code_label` names it on the status line.
[[noreturn]] void RunProgram(MachineServices& machine, MinuteEncoder& encoder, TextView code_label);

}  // namespace minutemark
