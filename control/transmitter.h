// The minute cycle: sends each second of the minute the encoder built as
// reductions of the carrier on the port (DCF77: one pulse in seconds 0..58,
// none in the mark), with the status line on row 1 and a caret on row 4
// under the symbol being sent.
#pragma once

#include <cstdint>

#include "control/escape_poll.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"
#include "machine/port_levels.h"

namespace minutemark {

constexpr float kSecondsPerDay = 86400.0f;

class Transmitter {
 public:
  // `code_label` names the code at the end of the status line; DCF77's has none.
  Transmitter(MachineServices& machine, MinuteEncoder& encoder, EscapePoll& escape_poll,
              std::uint16_t output_port, TextView code_label = TextView())
      : machine_(machine),
        encoder_(encoder),
        escape_poll_(escape_poll),
        output_port_(output_port),
        code_label_(code_label) {}

  // Entered when the time text has just reached second 00; sends minute after
  // minute while the clock reads the second being sent. Returns when it reads
  // another (the machine stalled or the clock was stepped): the minute in
  // progress is abandoned and the caller synchronises again, so that the next
  // minute mark is on time and announces the right minute.
  void RunMinuteCycle();

 private:
  // The second `second_`, then the wait for `next`; false when the clock has
  // left the second being sent.
  bool SendSecond(int next);
  // `level`: kPulseLevel, or kCarrierOffLevel where the shape keys the carrier off.
  void SendReduction(const ReducedInterval& interval, bool first, std::uint8_t level);
  // Until the counter is `ms` past the start of the second.
  void WaitIntoSecond(std::int16_t ms);
  // Waits while the clock reads second `second_`; true if it then reads `next`.
  bool ClockMovesOnTo(int next);
  void MoveMarker();
  // `symbol` ' ': a second without one (the mark); the last one shown stays.
  void WriteStatusLine(char symbol);
  // Seconds since the start of the second on the counter, taken modulo one
  // day so that a pulse begun before midnight ends on time. A clock stepped
  // back therefore reads as almost a day elapsed and ends the pulse at once.
  float SecondElapsed();

  MachineServices& machine_;
  MinuteEncoder& encoder_;
  EscapePoll& escape_poll_;
  const std::uint16_t output_port_;
  const TextView code_label_;

  std::int16_t second_ = 0;  // [0, 60], the second of the minute being sent
  int caret_column_ = 0;     // [1, 61], where row 4 shows the caret
  // SecondsCounter at the start of the second: right after the first write
  // when the second begins reduced, before anything else otherwise.
  float second_start_ = 0;
  bool reduced_ = false;  // the last second ended reduced; its rise starts this one
};

}  // namespace minutemark
