// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "control/minute_filter.h"
#include "encoder/code_traits.h"
#include "encoder/frame_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

// Both end only through machine.EndProgram(). This one sends `code` (DCF77
// by default, in frames of `kind`) on its amplitude alone: all that a
// machine without phase keying or faults (MS-DOS) calls and links.
[[noreturn]] void RunProgram(MachineServices& machine, const TimeCodeTraits& code = kDcf77Code,
                             FrameKind kind = FrameKind::kPlain);
// This one also keys the phase of a code that has one, from `seconds`, the
// second half of the code's row; each minute passes `filter`, if given,
// after it is built and before it is sent.
[[noreturn]] void RunProgram(MachineServices& machine, const TimeCodeTraits& code,
                             const CodeSeconds& seconds, FrameKind kind,
                             MinuteFilter* filter = nullptr);

}  // namespace minutemark
