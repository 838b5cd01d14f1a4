#include "control/clock_seconds.h"

#include <algorithm>

#include "encoder/frame_encoder.h"

namespace minutemark {
namespace {

// A turn seen later than this after the machine foretold it is taken as the
// moment it was seen: the machine was held up (edges scheduled from the
// foretold turn would come short or all at once), or its clock moves in
// ticks (DOS's own time, 55 ms), whose pulses then last their length from
// the tick that showed the turn.
constexpr MonotonicMicros kLatestWake = 5'000;

}  // namespace

CivilMinute UniversalMinuteRead(MachineServices& machine) {
  return UniversalMinuteOf(machine.TimeText(), machine.DateText(), machine);
}

CivilMinute UniversalMinuteOf(TextView time, TextView date, MachineServices& machine) {
  return AddMinutes(ParseClockTexts(time, date), -machine.ZoneAt(0).utc_offset_minutes);
}

bool ClockSeconds::ReadsExpectedMinute(bool with_date) {
  TimeString minute = turned_to_;
  minute.Shorten(5);  // HH:MM
  const DateString date = with_date ? machine_.DateText() : DateString("01-01-2000");
  if (matched_ && minute == matched_time_ && date == matched_date_) return true;
  const CivilMinute read = UniversalMinuteOf(turned_to_, date, machine_);
  matched_ = with_date ? read == expected_
                       : read.hour == expected_.hour && read.minute == expected_.minute;
  matched_time_ = minute;
  matched_date_ = date;
  return matched_;
}

SecondDigits ClockSeconds::WaitWhileSecondReads(TextView seconds) {
  MonotonicMicros turn = kNoDeadline;  // foretold while the texts still read `seconds`
  for (;;) {
    const TimeString time = machine_.TimeText();
    if (time.view().Last(2) != seconds) {
      turned_to_ = time;
      const MonotonicMicros now = machine_.MonotonicNow();
      started_ = now >= turn && now - turn <= kLatestWake ? turn : now;
      return SecondDigits(time.view().Last(2));
    }
    turn = machine_.NextSecondTurn();
    escape_poll_.Poll(turn);
  }
}

bool ClockSeconds::WaitUntil(MonotonicMicros deadline, TextView seconds) {
  // The texts can only have turned while the program waited.
  while (machine_.MonotonicNow() < deadline) {
    escape_poll_.Poll(std::min(deadline, machine_.NextSecondTurn()));
    if (machine_.TimeText().view().Last(2) != seconds) return false;
  }
  return true;
}

}  // namespace minutemark
