#include "platform/dos/dos_machine.h"

#include "machine/command_word.h"
#include "machine/local_time.h"
#include "platform/dos/bios.h"

namespace minutemark::dos {

CommandText DosMachine::CommandWord() {
  // The tail's length at 80h, its text from 81h, ended by a carriage return.
  constexpr std::uint32_t kTailLength = 0x80;
  constexpr std::uint32_t kTailText = 0x81;
  char tail[127];
  std::uint32_t length = PspByte(kTailLength);
  if (length > sizeof tail) length = sizeof tail;
  for (std::uint32_t i = 0; i < length; ++i) tail[i] = static_cast<char>(PspByte(kTailText + i));
  return CommandWordOf(TextView(tail, length));
}

ClockReading DosMachine::ReadClock() {
  for (;;) {
    // A date read before and after the time: if midnight came between them
    // the time may belong to either day, so read again.
    const DosDate before = GetSystemDate();
    std::uint32_t millis;
    if (clock_source_ == ClockSource::kTimerCounter) {
      millis = SteadyMillis(last_millis_, MillisOfTimer(ReadTimer()));
      last_millis_ = millis;
    } else {
      const DosTime t = GetSystemTime();
      millis = MillisOfDosTime(t.hour, t.minute, t.second, t.hundredths);
    }
    const DosDate after = GetSystemDate();
    if (before != after) continue;
    // The time of day begins again at midnight; the count goes on.
    if (millis + kMillisPerDay / 2 < last_reading_) days_millis_ += kMillisPerDay;
    last_reading_ = millis;
    monotonic_millis_ = days_millis_ + millis;
    return CarriedIntoDate(before.year, before.month, before.day, millis);
  }
}

DateString DosMachine::DateText() { return DateTextOf(RoundedToSecond(ReadClock())); }

TimeString DosMachine::TimeText() { return TimeTextOf(RoundedToSecond(ReadClock())); }

MonotonicMicros DosMachine::MonotonicNow() {
  ReadClock();
  return monotonic_millis_ * 1000;
}

MonotonicMicros DosMachine::NextSecondTurn() {
  // The texts are rounded: they turn when the time of day passes a half second.
  const std::uint32_t to_turn = 1000 - (ReadClock().millis + 500) % 1000;  // [1, 1000]
  return (monotonic_millis_ + to_turn) * 1000;
}

KeyText DosMachine::KeyPoll(MonotonicMicros) {
  KeyText key;
  if (!KeystrokeWaiting()) return key;
  const std::uint16_t keystroke = ReadKeystroke();
  const char character = static_cast<char>(Low(keystroke));
  key.Append(character);
  if (character == '\0') key.Append(static_cast<char>(High(keystroke)));  // the scan code
  return key;
}

void DosMachine::PortWrite(std::uint16_t address, std::uint8_t byte) { OutByte(address, byte); }

void DosMachine::EndProgram() {
  // The display stays as it is; DOS's prompt comes below its four rows.
  MoveCursor(5, 1);
  TerminateProgram(0);
}

}  // namespace minutemark::dos
