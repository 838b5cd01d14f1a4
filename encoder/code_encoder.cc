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
  const CodeFacts facts = ReadMinuteFacts(machine_);
  switch (code_) {
    case TimeCode::kMsf:
      minute_ = EncodeMsfMinute(facts);
      break;
    case TimeCode::kWwvb:
      minute_ = EncodeWwvbMinute(facts);
      break;
    case TimeCode::kJjy:
    case TimeCode::kDcf77:  // not built here
      minute_ = EncodeJjyMinute(facts);
      break;
  }
  ShowMinute(facts);
}

void CodeEncoder::ShowMinute(const CodeFacts& facts) {
  // What the frame names: MSF the next mark in local time, WWVB the UTC
  // minute it begins, JJY the local one.
  FixedText<24> named = MinuteText(code_ == TimeCode::kMsf    ? facts.local_next
                                   : code_ == TimeCode::kWwvb ? facts.utc
                                                              : facts.local);
  if (TraitsOf(code_).sends_utc) named.Append(" UTC");
  machine_.MoveCursor(2, 1);
  machine_.WriteText(named, Ending::kEndOfLine);
  FixedText<kMaxSecondsPerMinute> symbols;
  for (int i = 0; i < minute_.length; ++i) symbols.Append(minute_.seconds[i].symbol);
  // Blanks to the longest minute's end: a leap minute's last symbol does not stay behind.
  while (symbols.size() < kMaxSecondsPerMinute) symbols.Append(' ');
  machine_.MoveCursor(3, 1);
  machine_.WriteText(symbols, Ending::kEndOfLine);
}

}  // namespace minutemark
