// The seconds of the clock texts as the core follows them: which second and
// minute they read, and the instant on the monotonic count at which the
// second began. The edges of a second are scheduled from that instant; the
// texts only say when a second turns and whether it is the one expected.
#pragma once

#include "control/escape_poll.h"
#include "encoder/calendar.h"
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

// The universal minute that the clock texts name now (the texts less the
// zone's offset): it goes on by one across a change of summer time, and a
// machine without zones reads its local minute.
CivilMinute UniversalMinuteRead(MachineServices& machine);
// The same of texts read already.
CivilMinute UniversalMinuteOf(TextView time, TextView date, MachineServices& machine);

class ClockSeconds {
 public:
  ClockSeconds(MachineServices& machine, EscapePoll& escape_poll)
      : machine_(machine), escape_poll_(escape_poll) {}

  // Runs the EscapePoll while the time text ends in `seconds`; returns the
  // digits it ends in then, and started() is the moment that second began.
  SecondDigits WaitWhileSecondReads(TextView seconds);
  // Runs the EscapePoll until `deadline`; false, at once, when the time text
  // leaves `seconds` before: the second ended early (the clock jumped).
  // True at once for a deadline already passed.
  bool WaitUntil(MonotonicMicros deadline, TextView seconds);

  // Where the second the texts turned to last began: the turn the machine
  // foretold, unless it came sooner (a jump) or was seen much later (a
  // stalled machine), when it is the moment it was seen.
  MonotonicMicros started() const { return started_; }
  // The instant `ms` into that second.
  MonotonicMicros Into(int ms) const { return started_ + ms * MonotonicMicros{1000}; }

  // The minute the texts should name while the current second lasts.
  void Expect(const CivilMinute& minute) {
    expected_ = minute;
    matched_ = false;
  }
  const CivilMinute& expected() const { return expected_; }
  // True when the texts, as they turned to the current second, name the
  // expected minute. `with_date` false: its
  // time of day only, for the turn to a minute's first second, whose mark
  // closes the minute before and may be the last before the date runs out.
  bool ReadsExpectedMinute(bool with_date = true);

 private:
  MachineServices& machine_;
  EscapePoll& escape_poll_;
  MonotonicMicros started_ = 0;
  TimeString turned_to_;  // the time text when the current second began
  CivilMinute expected_;
  // The texts' minute and date (or a stand-in) last compared with the
  // expected minute, and the answer: the zone changes on whole minutes, so
  // the same texts give it again.
  bool matched_ = false;
  TimeString matched_time_;  // HH:MM
  DateString matched_date_;
};

}  // namespace minutemark
