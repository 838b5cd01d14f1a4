// The facts of the minute about to be sent, read from the machine in the last
// second of the minute before it: what every time code's encoder takes.
#pragma once

#include "encoder/code_facts.h"
#include "machine/machine_services.h"

namespace minutemark {

// The clock reads the last second of minute M-1; the facts are those of
// minute M. Local times come from the clock texts and the zone's offsets at
// the moments each code looks at (ZoneAt), UTC from them, so a machine that
// knows no zones sends its clock as UTC; the leap second and DUT1 (of M and
// of M+1) as the machine knows them.
CodeFacts ReadMinuteFacts(MachineServices& machine);

}  // namespace minutemark
