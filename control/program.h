// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "encoder/frame_layout.h"
#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram().
[[noreturn]] void RunProgram(MachineServices& machine, FrameKind kind = FrameKind::kPlain);

}  // namespace minutemark
