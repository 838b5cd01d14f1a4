// The minute cycle: sends each second of the minute the encoder built as
// reductions of the carrier on the port (DCF77: one pulse in seconds 0..58,
// none in the mark), with the status line on row 1 and a caret on row 4
// under the symbol being sent.
#pragma once

#include <cstdint>

#include "control/clock_seconds.h"
#include "control/escape_poll.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"
#include "machine/port_levels.h"

namespace minutemark {

class Transmitter {
 public:
  // `code_label` names the code at the end of the status line; DCF77's has none.
  Transmitter(MachineServices& machine, MinuteEncoder& encoder, EscapePoll& escape_poll,
              ClockSeconds& seconds, std::uint16_t output_port, TextView code_label = TextView())
      : machine_(machine),
        encoder_(encoder),
        escape_poll_(escape_poll),
        seconds_(seconds),
        output_port_(output_port),
        code_label_(code_label),
        screen_shown_(machine.ScreenShown()) {}

  // Entered when the time text has just reached second 00 (or, with
  // `leap_second_first`, the leap second 60 that ends the minute before the
  // one built, sent then as the mark that ends every minute); sends minute
  // after minute while the clock reads the second and the minute being
  // sent. Returns when it reads another (the machine stalled or the clock
  // was stepped, by any amount): the minute in progress is abandoned and the
  // caller synchronises again, so that the next minute mark is on time and
  // announces the right minute.
  void RunMinuteCycle(bool leap_second_first = false);

 private:
  // The second `second_` with the shape given, then the wait for `next`;
  // false when the clock has left the second or the minute being sent.
  // `shape` is a copy: the last second builds the next minute while it is sent.
  // `phase`: the second's phase symbol, 0 or 1; -1 for a code without one.
  bool SendSecond(SecondShape shape, int phase, int next);
  // EncodeNextMinute, in the last second of a minute.
  void Build();
  // Waits while the clock reads second `second_`; true if it then reads
  // `next` of the minute expected.
  bool ClockMovesOnTo(int next);
  void MoveMarker();
  // `symbol` ' ': a second without one (the mark); the last one shown stays.
  void WriteStatusLine(char symbol);

  MachineServices& machine_;
  MinuteEncoder& encoder_;
  EscapePoll& escape_poll_;
  ClockSeconds& seconds_;
  const std::uint16_t output_port_;
  const TextView code_label_;
  const bool screen_shown_;  // rows 1 and 4 are written only where they are seen

  std::int16_t second_ = 0;  // [0, 60], the second of the minute being sent
  int caret_column_ = 0;     // [1, 61], where row 4 shows the caret
  bool reduced_ = false;     // the port is at a reduced level that the next second may keep
};

}  // namespace minutemark
