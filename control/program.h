// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "control/minute_filter.h"
#include "encoder/frame_layout.h"
#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram(). Each minute passes `filter`, if
// given, after it is built and before it is sent.
[[noreturn]] void RunProgram(MachineServices& machine, FrameKind kind = FrameKind::kPlain,
                             MinuteFilter* filter = nullptr);

}  // namespace minutemark
