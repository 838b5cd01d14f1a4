// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "control/minute_filter.h"
#include "encoder/code_traits.h"
#include "encoder/frame_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram(). Sends `code` (DCF77 by default, in
// frames of `kind`); each minute passes `filter`, if given, after it is built
// and before it is sent.
[[noreturn]] void RunProgram(MachineServices& machine, const TimeCodeTraits& code = kDcf77Code,
                             FrameKind kind = FrameKind::kPlain, MinuteFilter* filter = nullptr);

}  // namespace minutemark
