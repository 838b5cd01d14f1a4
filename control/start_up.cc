#include "control/start_up.h"

namespace minutemark {

void StartUp::ChooseOutputPort() { output_port_ = OutputPortFor(machine_.CommandWord()); }

bool StartUp::Synchronise() {
  // A clock that leaves second 59 for any other second or minute than the
  // next (the machine stalled after the frame was built, or the clock was
  // stepped) makes the frame stale: the search starts again.
  for (;;) {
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
    const CivilMinute reading = UniversalMinuteRead(machine_);
    const LeapSecondAhead leap = machine_.NextLeapSecond();
    const bool leap_minute = leap.sign > 0 && leap.minutes == 0;
    encoder_.EncodeNextMinute();
    const SecondDigits next = seconds_.WaitWhileSecondReads("59");
    if (leap_minute && next == TextView("60")) {
      seconds_.Expect(reading);
      if (seconds_.ReadsExpectedMinute()) return true;
      continue;
    }
    seconds_.Expect(AddMinutes(reading, 1));
    if (next == TextView("00") && seconds_.ReadsExpectedMinute(false)) return false;
  }
}

}  // namespace minutemark
