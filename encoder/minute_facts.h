// The facts of the minute about to be sent, read from the machine in second
// 59 of the minute before it: what every time code's encoder takes.
#pragma once

#include <cstdint>

#include "encoder/code_facts.h"
#include "machine/machine_services.h"

namespace minutemark {

// The clock reads second 59 of minute M-1; the facts are those of minute M.
// Local times come from the clock texts and the zone's offsets at the
// moments each code looks at (ZoneAt), UTC from them, so a machine that
// knows no zones sends its clock as UTC. `leap` counts from the start of
// minute M.
CodeFacts ReadMinuteFacts(MachineServices& machine, const LeapSecondDue& leap,
                          std::int8_t dut1_tenths);

}  // namespace minutemark
