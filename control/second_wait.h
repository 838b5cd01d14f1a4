// The wait at the end of every second: the time text names the second by its
// last two characters, and a new second begins when they change.
#pragma once

#include "control/escape_poll.h"
#include "machine/machine_services.h"

namespace minutemark {

using SecondDigits = FixedText<2>;

// "00" ... "60", as the time text ends while that second is sent.
constexpr SecondDigits DigitsOfSecond(int second) {
  SecondDigits digits;
  digits.Append(static_cast<char>('0' + second / 10));
  digits.Append(static_cast<char>('0' + second % 10));
  return digits;
}

// Runs the EscapePoll while the time text ends in `seconds`; returns the
// digits it ends in then. A late second (a loaded machine) still reads as the
// second that follows, while a stall or a step of the clock reads as another.
inline SecondDigits WaitWhileSecondReads(MachineServices& machine, EscapePoll& escape_poll,
                                         TextView seconds) {
  TimeString time = machine.TimeText();
  while (time.view().Last(2) == seconds) {
    escape_poll.Poll();
    time = machine.TimeText();
  }
  return SecondDigits(time.view().Last(2));
}

}  // namespace minutemark
