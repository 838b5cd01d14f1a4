#include "encoder/code_encoder.h"

#include "encoder/minute_facts.h"

namespace minutemark {
namespace {

// `value` as `width` decimal digits, zeros in front; the year 10000, which
// the frames of the run's last minutes may name, with all five.
void AppendDigits(FixedText<24>& text, int value, int width) {
  for (int weight = width == 4 ? (value >= 10000 ? 10000 : 1000) : 10; weight > 0; weight /= 10) {
    text.Append(static_cast<char>('0' + value / weight % 10));
  }
}

// "2026-07-01 12:34".
FixedText<24> MinuteText(const CivilMinute& m) {
  FixedText<24> text;
  AppendDigits(text, m.year, 4);
  text.Append('-');
  AppendDigits(text, m.month, 2);
  text.Append('-');
  AppendDigits(text, m.day, 2);
  text.Append(' ');
  AppendDigits(text, m.hour, 2);
  text.Append(':');
  AppendDigits(text, m.minute, 2);
  return text;
}

}  // namespace

void CodeEncoder::EncodeNextMinute() {
  facts_ = ReadMinuteFacts(machine_);
  minute_ = code_.encode(facts_, kind_);
  minute_.has_phase = phase_ != nullptr;
  if (minute_.has_phase) minute_.phase = phase_(facts_, kind_, minute_);
  ShowMinute();
}

void ShowNamedMinute(MachineServices& machine, const TimeCodeTraits& code, const CodeFacts& facts) {
  FixedText<24> named = MinuteText(NamedMinute(code, facts));
  if (code.sends_utc) named.Append(" UTC");
  machine.MoveCursor(2, 1);
  machine.WriteText(named, Ending::kEndOfLine);
}

void CodeEncoder::ShowMinute() {
  if (!machine_.ScreenShown()) return;
  if (code_.show_named != nullptr) code_.show_named(machine_, code_, facts_);
  // One character per second, DCF77's mark a blank, and blanks to the
  // longest minute's end: a leap minute's last symbol does not stay behind.
  FixedText<kMaxSecondsPerMinute> symbols;
  for (int i = 0; i < kMaxSecondsPerMinute; ++i) {
    symbols.Append(i < minute_.length ? minute_.seconds[i].symbol : ' ');
  }
  machine_.MoveCursor(3, 1);
  machine_.WriteText(symbols, Ending::kEndOfLine);
}

}  // namespace minutemark
