#include "control/transmitter.h"

#include "control/second_wait.h"

namespace minutemark {

void Transmitter::RunMinuteCycle() {
  for (;;) {
    for (second_ = 0; second_ <= 58; ++second_) {
      if (!SendSecond()) return;
    }
    // Second 59: no pulse; the gap marks the coming minute.
    encoder_.EncodeNextMinute();
    WriteStatusLine(false);
    escape_poll_.Poll();
    if (!ClockMovesOnTo(0)) return;
  }
}

bool Transmitter::SendSecond() {
  MoveMarker();
  machine_.PortWrite(output_port_, kPulseLevel);
  pulse_start_ = machine_.SecondsCounter();
  pulse_length_ = encoder_.frame()[second_] != 0 ? 2.0f / 10 : 1.0f / 10;
  while (PulseElapsed() < pulse_length_) escape_poll_.Poll();
  machine_.PortWrite(output_port_, kIdleLevel);
  WriteStatusLine(true);
  return ClockMovesOnTo(second_ + 1);
}

bool Transmitter::ClockMovesOnTo(int next) {
  // Only the seconds are compared: a step by whole minutes keeps the rhythm,
  // and the frame built at the next second 59 reads the clock afresh.
  return WaitWhileSecondReads(machine_, escape_poll_, DigitsOfSecond(second_)) ==
         DigitsOfSecond(next);
}

void Transmitter::MoveMarker() {
  if (second_ > 0) {
    machine_.MoveCursor(4, second_);
    machine_.WriteText(" ^", Ending::kEndOfLine);  // the blank rubs out the last caret
    return;
  }
  machine_.MoveCursor(4, 1);
  machine_.WriteText("^", Ending::kEndOfLine);
  machine_.MoveCursor(4, 59);
  machine_.WriteText(" ", Ending::kEndOfLine);  // the caret of entry 58
}

void Transmitter::WriteStatusLine(bool with_entry) {
  machine_.MoveCursor(1, 1);
  machine_.WriteText(machine_.DateText(), Ending::kNextPrintZone);
  machine_.WriteText(machine_.TimeText(), Ending::kNone);
  if (!with_entry) {
    machine_.WriteText(" =", Ending::kEndOfLine);
    return;
  }
  machine_.WriteText(" =", Ending::kNone);
  machine_.WriteNumber(encoder_.frame()[second_], Ending::kEndOfLine);
}

float Transmitter::PulseElapsed() {
  float elapsed = machine_.SecondsCounter() - pulse_start_;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

}  // namespace minutemark
