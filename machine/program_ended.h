// How a hosted machine's EndProgram leaves the core's endless loops: an
// exception that unwinds, through every destructor, back to the machine's
// run function, which catches it and returns the exit status.
#pragma once

namespace minutemark {

struct ProgramEnded {
  int exit_status;
};

}  // namespace minutemark
