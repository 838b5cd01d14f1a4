#include "encoder/msf_encoder.h"

#include <algorithm>

#include "encoder/second_bits.h"

namespace minutemark {
namespace {

// Sets the bit that gives it and bits[first..last] together an odd number of ones.
bool OddParity(const SecondBits& bits, int first, int last) {
  return OnesIn(bits, first, last) % 2 == 0;
}

// The second of a 60-second minute that second `s` of a minute of `length`
// seconds carries, or -1 for the plain second a leap second adds.
int SlotOf(int s, int length) {
  if (length == 61 && s >= 17) return s == 17 ? -1 : s - 1;
  if (length == 59 && s >= 16) return s + 1;
  return s;
}

}  // namespace

SecondShape MsfSecondShape(bool a, bool b) {
  if (!b) return ReducedFromStart(a ? 200 : 100, a ? '1' : '0');
  if (a) return ReducedFromStart(300, '3');
  SecondShape shape;
  shape.reduced[0] = {0, 100};
  shape.reduced[1] = {200, 300};
  shape.count = 2;
  shape.symbol = '2';
  return shape;
}

MinuteShape EncodeMsfMinute(const CodeFacts& facts) {
  const CivilMinute& t = facts.local_next;
  SecondBits a{};
  SecondBits b{};
  PutWeighted(a, 17, {80, 40, 20, 10, 8, 4, 2, 1}, t.year % 100);
  PutWeighted(a, 25, {10, 8, 4, 2, 1}, t.month);
  PutWeighted(a, 30, {20, 10, 8, 4, 2, 1}, t.day);
  PutWeighted(a, 36, {4, 2, 1}, WeekdayFromSunday(DayNumber(t.year, t.month, t.day)));
  PutWeighted(a, 39, {20, 10, 8, 4, 2, 1}, t.hour);
  PutWeighted(a, 45, {40, 20, 10, 8, 4, 2, 1}, t.minute);
  for (int s = 53; s <= 58; ++s) a[s] = true;  // 52A-59A: 01111110, the coming mark

  // DUT1 in unary: B1..Bn for +n tenths, B9..B(8+n) for -n.
  const int dut1 = std::clamp<int>(facts.dut1_next_tenths, -8, 8);
  for (int i = 1; i <= dut1; ++i) b[i] = true;
  for (int i = 1; i <= -dut1; ++i) b[8 + i] = true;
  const SummerTimeFacts& summer = facts.summer_time;
  // Set from the frame naming the hour before a change to the one naming its
  // minute, 61 frames.
  b[53] = summer.at_minute != summer.hour_after_next;
  b[54] = OddParity(a, 17, 24);
  b[55] = OddParity(a, 25, 35);
  b[56] = OddParity(a, 36, 38);
  b[57] = OddParity(a, 39, 51);
  b[58] = summer.at_next_mark;

  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(MinuteLength(facts.leap));
  minute.seconds[0] = ReducedFromStart(500, 'M');
  for (int s = 1; s < minute.length; ++s) {
    const int slot = SlotOf(s, minute.length);
    minute.seconds[s] = slot < 0 ? MsfSecondShape(false, false) : MsfSecondShape(a[slot], b[slot]);
  }
  return minute;
}

}  // namespace minutemark
