#include "control/start_up.h"

namespace minutemark {

void StartUp::ChooseOutputPort() { output_port_ = OutputPortFor(machine_.CommandWord()); }

void StartUp::Synchronise() {
  machine_.ClearScreen();
  encoder_.InitMonthOffsets();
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
  WaitForSecond("00");
}

void StartUp::WaitForSecond(TextView seconds) {
  while (machine_.TimeText().view().Last(2) != seconds) escape_poll_.Poll();
}

}  // namespace minutemark
