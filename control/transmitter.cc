#include "control/transmitter.h"

#include <cstdint>

namespace minutemark {
namespace {

int PhaseOf(const MinuteShape& minute, int second) {
  return minute.has_phase ? minute.phase.bits[second] : -1;
}

// Where the caret of the last minute stood when the first one begins: under
// the last symbol of a frame, a blank row after the search.
constexpr int kCaretBeforeTheFirstMinute = 59;

}  // namespace

void Transmitter::RunMinuteCycle(bool leap_second_first) {
  caret_column_ = kCaretBeforeTheFirstMinute;
  if (leap_second_first) {
    // The minute after it is built; its own last second is the same mark.
    const MinuteShape& next = encoder_.minute();
    second_ = 60;
    if (!SendSecond(next.seconds[next.length - 1], PhaseOf(next, next.length - 1), 0)) return;
  }
  for (;;) {
    // Read now: the last second builds the next minute.
    const int length = encoder_.minute().length;
    for (second_ = 0; second_ < length; ++second_) {
      const bool last = second_ + 1 == length;
      const MinuteShape& minute = encoder_.minute();
      if (SendSecond(minute.seconds[second_], PhaseOf(minute, second_), last ? 0 : second_ + 1)) {
        continue;
      }
      if (reduced_) machine_.PortWrite(output_port_, kIdleLevel);  // the carrier back
      reduced_ = false;
      return;
    }
  }
}

bool Transmitter::SendSecond(const SecondShape shape, int phase, int next) {
  const bool begins_reduced = shape.count > 0 && shape.reduced[0].start_ms == 0;
  if (reduced_ && !begins_reduced) machine_.PortWrite(output_port_, kIdleLevel);
  reduced_ = false;
  if (phase >= 0) machine_.PhaseSecond(phase != 0);
  if (shape.symbol != ' ' && screen_shown_) MoveMarker();
  // The last second builds the next minute (unless it is a leap second sent
  // first, after the start-up built it): at its start, or right after the
  // edge it begins with, while the clock surely reads it, however short a
  // leap second left out by the system clock makes it.
  bool builds = next == 0 && second_ + 1 == encoder_.minute().length;
  const auto build_once = [this, &builds] {
    if (builds) Build();
    builds = false;
  };
  const std::uint8_t level = shape.carrier_off ? kCarrierOffLevel : kPulseLevel;
  const SecondDigits digits = DigitsOfSecond(second_);
  for (int k = 0; k < shape.count; ++k) {
    const ReducedInterval& interval = shape.reduced[k];
    if (interval.start_ms > 0) build_once();
    if (interval.start_ms > 0 && !seconds_.WaitUntil(seconds_.Into(interval.start_ms), digits)) {
      break;  // the next second has begun
    }
    machine_.PortWrite(output_port_, level);
    reduced_ = true;  // until the next second begins, or the interval ends
    build_once();
    if (interval.end_ms >= 1000) continue;
    if (!seconds_.WaitUntil(seconds_.Into(interval.end_ms), digits)) break;
    machine_.PortWrite(output_port_, kIdleLevel);
    reduced_ = false;
  }
  build_once();
  WriteStatusLine(shape.symbol);
  return ClockMovesOnTo(next);
}

void Transmitter::Build() {
  encoder_.EncodeNextMinute();
  escape_poll_.Poll(machine_.MonotonicNow());  // the frame drawn (logged) at once
}

bool Transmitter::ClockMovesOnTo(int next) {
  // The seconds and the minute are compared: a step of any size leaves
  // one or the other, also a step by whole minutes.
  if (seconds_.WaitWhileSecondReads(DigitsOfSecond(second_)) != DigitsOfSecond(next)) {
    return false;
  }
  if (next == 0) seconds_.Expect(AddMinutes(seconds_.expected(), 1));
  return seconds_.ReadsExpectedMinute(next != 0);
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
  // Read shown or not: a date the texts cannot show ends the run here, once
  // the second's edges are out.
  const DateString date = machine_.DateText();
  if (!screen_shown_) return;
  machine_.MoveCursor(1, 1);
  machine_.WriteText(date, Ending::kNextPrintZone);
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

}  // namespace minutemark
