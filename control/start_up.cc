#include "control/start_up.h"

#include "control/second_wait.h"

namespace minutemark {

void StartUp::ChooseOutputPort() { output_port_ = OutputPortFor(machine_.CommandWord()); }

void StartUp::Synchronise() {
  // A clock that leaves second 59 for any other than 00 (the machine stalled
  // after the frame was built, or the clock was stepped) makes the frame
  // stale: the search starts again.
  do {
    machine_.ClearScreen();
    // 8Ah is the e grave of the PC code page.
    machine_.WriteText(
        "Recherche de la 59\x8A"
        "me secondes...",
        Ending::kEndOfLine);
    while (machine_.TimeText().view().Last(2) != TextView("59")) {
      machine_.MoveCursor(2, 1);
      machine_.WriteText(machine_.DateText(), Ending::kNextPrintZone);
      machine_.WriteText(machine_.TimeText(), Ending::kEndOfLine);
      escape_poll_.Poll();
    }
    machine_.ClearScreen();
    encoder_.EncodeNextMinute();
  } while (WaitWhileSecondReads(machine_, escape_poll_, "59") != TextView("00"));
}

}  // namespace minutemark
