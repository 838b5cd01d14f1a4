#include "control/transmitter.h"

#include "control/second_wait.h"

namespace minutemark {
namespace {

// Where the caret of the last minute stood when the first one begins: under
// the last symbol of a frame, a blank row after the search.
constexpr int kCaretBeforeTheFirstMinute = 59;

}  // namespace

void Transmitter::RunMinuteCycle() {
  caret_column_ = kCaretBeforeTheFirstMinute;
  for (;;) {
    // Read now: the last second builds the next minute.
    const int length = encoder_.minute().length;
    for (second_ = 0; second_ < length; ++second_) {
      if (SendSecond(second_ + 1 < length ? second_ + 1 : 0)) continue;
      if (reduced_) machine_.PortWrite(output_port_, kIdleLevel);  // the carrier back
      reduced_ = false;
      return;
    }
  }
}

bool Transmitter::SendSecond(int next) {
  const SecondShape shape = encoder_.minute().seconds[second_];
  const bool begins_reduced = shape.count > 0 && shape.reduced[0].start_ms == 0;
  if (reduced_ && !begins_reduced) machine_.PortWrite(output_port_, kIdleLevel);
  reduced_ = false;
  if (shape.count > 0 && !begins_reduced) second_start_ = machine_.SecondsCounter();
  if (shape.symbol != ' ') MoveMarker();
  const std::uint8_t level = shape.carrier_off ? kCarrierOffLevel : kPulseLevel;
  for (int k = 0; k < shape.count; ++k) SendReduction(shape.reduced[k], k == 0, level);
  const bool last = next == 0;
  if (last) encoder_.EncodeNextMinute();
  WriteStatusLine(shape.symbol);
  if (last) escape_poll_.Poll();
  return ClockMovesOnTo(next);
}

void Transmitter::SendReduction(const ReducedInterval& interval, bool first, std::uint8_t level) {
  if (interval.start_ms > 0) WaitIntoSecond(interval.start_ms);
  machine_.PortWrite(output_port_, level);
  if (first && interval.start_ms == 0) second_start_ = machine_.SecondsCounter();
  if (interval.end_ms >= 1000) {
    reduced_ = true;  // until the next second begins
    return;
  }
  WaitIntoSecond(interval.end_ms);
  machine_.PortWrite(output_port_, kIdleLevel);
}

void Transmitter::WaitIntoSecond(std::int16_t ms) {
  const float length = static_cast<float>(ms) / 1000;  // 0.1 and 0.2 as 1.0f / 10, 2.0f / 10
  while (SecondElapsed() < length) escape_poll_.Poll();
}

bool Transmitter::ClockMovesOnTo(int next) {
  // Only the seconds are compared: a step by whole minutes keeps the rhythm,
  // and the minute built in the next last second reads the clock afresh.
  return WaitWhileSecondReads(machine_, escape_poll_, DigitsOfSecond(second_)) ==
         DigitsOfSecond(next);
}

void Transmitter::MoveMarker() {
  const int column = second_ + 1;  // under the second's symbol on row 3
  if (second_ > 0 && caret_column_ == second_) {
    machine_.MoveCursor(4, second_);
    machine_.WriteText(" ^", Ending::kEndOfLine);  // the blank rubs out the last caret
  } else {
    machine_.MoveCursor(4, column);
    machine_.WriteText("^", Ending::kEndOfLine);
    machine_.MoveCursor(4, caret_column_);
    machine_.WriteText(" ", Ending::kEndOfLine);  // the last caret of the minute before
  }
  caret_column_ = column;
}

void Transmitter::WriteStatusLine(char symbol) {
  machine_.MoveCursor(1, 1);
  machine_.WriteText(machine_.DateText(), Ending::kNextPrintZone);
  machine_.WriteText(machine_.TimeText(), Ending::kNone);
  if (symbol == ' ') {
    machine_.WriteText(" =", Ending::kEndOfLine);
    return;
  }
  const char entry[] = {' ', '=', ' ', symbol, ' '};
  if (code_label_.empty()) {
    machine_.WriteText(TextView(entry, sizeof entry), Ending::kEndOfLine);
    return;
  }
  machine_.WriteText(TextView(entry, sizeof entry), Ending::kNone);
  machine_.WriteText(code_label_, Ending::kEndOfLine);
}

float Transmitter::SecondElapsed() {
  float elapsed = machine_.SecondsCounter() - second_start_;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

}  // namespace minutemark
