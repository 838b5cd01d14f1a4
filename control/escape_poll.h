// The keyboard check that every waiting loop runs: Escape ends the program.
#pragma once

#include "machine/machine_services.h"

namespace minutemark {

class EscapePoll {
 public:
  explicit EscapePoll(MachineServices& machine) : machine_(machine) {}

  // Takes one waiting key, if any. The single character 27 ends the program;
  // every other key, two-character keys included, is dropped.
  void Poll() {
    const KeyText key = machine_.KeyPoll();
    if (key.size() == 1 && key[0] == kEscapeKey) machine_.EndProgram();
  }

 private:
  MachineServices& machine_;
};

}  // namespace minutemark
