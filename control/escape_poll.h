// The keyboard check that every waiting loop runs: Escape ends the program.
#pragma once

#include "machine/machine_services.h"

namespace minutemark {

class EscapePoll {
 public:
  explicit EscapePoll(MachineServices& machine) : machine_(machine) {}

  // Takes one waiting key, if any, waiting for one at most until `wake_by`.
  // The single character 27 ends the program; every other key,
  // two-character keys included, is dropped.
  void Poll(MonotonicMicros wake_by = kNoDeadline) {
    const KeyText key = machine_.KeyPoll(wake_by);
    if (key.size() == 1 && key[0] == kEscapeKey) machine_.EndProgram();
  }

 private:
  MachineServices& machine_;
};

}  // namespace minutemark
