/*
 * Wires one encoder, the start-up and the transmitter to a machine, then alternates between
 * synchronising and sending minutes. The parts hold references to one another, and share one
 * seconds clock and one Escape check; they stay valid because the calls that own them never
 * return.
 */
#include "control/program.h"

#include "control/clock_seconds.h"
#include "control/escape_poll.h"
#include "control/filtered_encoder.h"
#include "control/start_up.h"
#include "control/transmitter.h"
#include "encoder/code_encoder.h"

namespace minutemark {
namespace {

[[noreturn]] void RunEncoder(MachineServices& machine, MinuteEncoder& encoder,
                             const TimeCodeTraits& code) {
  EscapePoll escape_poll(machine);
  ClockSeconds seconds(machine, escape_poll);
  StartUp start_up(machine, encoder, escape_poll, seconds);
  start_up.ChooseOutputPort();
  // Copies the port, so ChooseOutputPort must run first: built earlier, it would keep 378h even
  // for the command word LPT2.
  Transmitter transmitter(machine, encoder, escape_poll, seconds, start_up.output_port(),
                          code.labelled ? code.label : TextView());
  for (;;) {
    const bool leap_second_first = start_up.Synchronise();
    // Returns when the clock has left the second or the minute being sent.
    transmitter.RunMinuteCycle(leap_second_first);
  }
}

}  // namespace

void RunProgram(MachineServices& machine, const TimeCodeTraits& code, FrameKind kind) {
  CodeEncoder encoder(machine, code, kind);
  RunEncoder(machine, encoder, code);
}

void RunProgram(MachineServices& machine, const TimeCodeTraits& code, const CodeSeconds& seconds,
                FrameKind kind, MinuteFilter* filter) {
  CodeEncoder built(machine, code, kind, seconds.phase);
  // RunEncoder never returns, so the dereference below is reached only with a filter given.
  if (filter == nullptr) RunEncoder(machine, built, code);
  FilteredEncoder filtered(built, *filter);
  RunEncoder(machine, filtered, code);
}

}  // namespace minutemark
