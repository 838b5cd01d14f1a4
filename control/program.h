// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "control/minute_filter.h"
#include "encoder/frame_layout.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram(). DCF77, in frames of `kind`. Each
// minute passes `filter`, if given, after it is built and before it is sent.
[[noreturn]] void RunProgram(MachineServices& machine, FrameKind kind = FrameKind::kPlain,
                             MinuteFilter* filter = nullptr);
// Any code, by its encoder; `code_label` names it on the status line.
[[noreturn]] void RunProgram(MachineServices& machine, MinuteEncoder& encoder, TextView code_label,
                             MinuteFilter* filter = nullptr);

}  // namespace minutemark
