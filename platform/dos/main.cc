// MINUTEMK.COM: the program on the DOS machine.
#include "control/program.h"
#include "platform/dos/dos_machine.h"

#ifndef MINUTEMARK_DOS_CLOCK
#define MINUTEMARK_DOS_CLOCK kTimerCounter
#endif

extern "C" [[noreturn]] void DosMain() {
  minutemark::dos::DosMachine machine(minutemark::dos::ClockSource::MINUTEMARK_DOS_CLOCK);
  minutemark::RunProgram(machine);
}
