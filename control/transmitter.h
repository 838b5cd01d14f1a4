// The minute cycle: one pulse per second 0..58 on the port, none in second 59,
// with the status line on row 1 and a caret on row 4 under the entry being sent.
#pragma once

#include <cstdint>

#include "control/escape_poll.h"
#include "encoder/frame_encoder.h"
#include "machine/machine_services.h"
#include "machine/port_levels.h"

namespace minutemark {

constexpr float kSecondsPerDay = 86400.0f;

class Transmitter {
 public:
  Transmitter(MachineServices& machine, FrameEncoder& encoder, EscapePoll& escape_poll,
              std::uint16_t output_port)
      : machine_(machine),
        encoder_(encoder),
        escape_poll_(escape_poll),
        output_port_(output_port) {}

  // Entered when the time text has just reached second 00; sends minute after
  // minute while the clock reads the second being sent. Returns when it reads
  // another (the machine stalled or the clock was stepped): the frame in
  // progress is abandoned and the caller synchronises again, so that the next
  // minute mark is on time and announces the right minute.
  void RunMinuteCycle();

 private:
  // False when the clock has left the second being sent.
  bool SendSecond();
  // Waits while the clock reads second `second_`; true if it then reads `next`.
  bool ClockMovesOnTo(int next);
  void MoveMarker();
  void WriteStatusLine(bool with_entry);
  // Seconds since the pulse start on the counter, taken modulo one day so
  // that a pulse begun before midnight ends on time. A clock stepped back
  // therefore reads as almost a day elapsed and ends the pulse at once.
  float PulseElapsed();

  MachineServices& machine_;
  FrameEncoder& encoder_;
  EscapePoll& escape_poll_;
  const std::uint16_t output_port_;

  std::int16_t second_ = 0;  // [0, 59], the frame entry being sent, 59 the mark
  float pulse_start_ = 0;    // SecondsCounter right after the pulse level was written
  float pulse_length_ = 0;   // 0.1 s for an entry 0, 0.2 s for an entry 1
};

}  // namespace minutemark
