#include "impair/impaired_minutes.h"

namespace minutemark {

std::int64_t NextSecondTurn(std::int64_t micros) {
  constexpr std::int64_t kSecond = 1'000'000;
  const std::int64_t since_turn = micros - kSecond / 2;
  std::int64_t whole = since_turn / kSecond;
  // 0 gives 500,000, and 500,000 itself gives 1,500,000.
  if (since_turn % kSecond < 0) --whole;  // floored
  return (whole + 1) * kSecond + kSecond / 2;
}

void ImpairedMinutes::FilterMinute(MinuteShape& minute) {
  const MinuteShape whole = minute;
  const MinuteImpairment done = faults_.ApplyToNextMinute(minute, NextSecondTurn(now_()));
  note_ = done.note;
  changed_ = 0;
  for (int s = 0; s < kMaxSecondsPerMinute; ++s) {
    const SecondShape &sent = minute.seconds[s], &built = whole.seconds[s];
    const bool in_minute = s < minute.length || s < whole.length;
    const bool phase_changed = minute.has_phase && minute.phase.bits[s] != whole.phase.bits[s];
    if (in_minute && (!(sent == built) || phase_changed)) changed_ |= std::uint64_t{1} << s;
  }
  if (sound_ && done.sound) sound_->Add(*done.sound);
}

}  // namespace minutemark
