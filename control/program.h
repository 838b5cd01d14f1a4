// The whole program on one machine: start-up, synchronisation, minute cycle.
#pragma once

#include "machine/machine_services.h"

namespace minutemark {

// Ends only through machine.EndProgram().
[[noreturn]] void RunProgram(MachineServices& machine);

}  // namespace minutemark
