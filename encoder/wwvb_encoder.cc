/*
 * Writes one UTC minute as WWVB's 60 bits, then turns each second into a marker or a bit shape;
 * the seconds kept for markers win over whatever the bits hold there.
 */
#include "encoder/wwvb_encoder.h"

#include <algorithm>

#include "encoder/second_bits.h"

namespace minutemark {
namespace {

SecondBits BitsOf(const CodeFacts& facts) {
  const CivilMinute& t = facts.utc;
  SecondBits bits{};
  PutMinuteHourDay(bits, t);
  // DUT1: sign (36-38: 101 positive, also for 0; 010 negative), then its size.
  const int dut1 = std::clamp<int>(facts.dut1_tenths, -9, 9);
  bits[36] = dut1 >= 0;
  bits[37] = dut1 < 0;
  bits[38] = dut1 >= 0;
  // Only the size goes here, the sign being in 36-38: -3 tenths gives 010 there and 0011 in 40-43.
  PutWeighted(bits, 40, {8, 4, 2, 1}, dut1 < 0 ? -dut1 : dut1);
  PutWeighted(bits, 45, {80, 40, 20, 10, 0, 8, 4, 2, 1}, t.year % 100);
  bits[55] = IsLeapYear(t.year);
  bits[56] = LeapSecondEndsThisMonth(t, facts.leap);
  bits[57] = facts.summer_time.at_utc_day_end;
  bits[58] = facts.summer_time.at_utc_day_start;
  return bits;
}

SecondShape Marker() { return WwvbSecondShape('2'); }

}  // namespace

SecondShape WwvbSecondShape(char symbol) {
  return ReducedFromStart(symbol == '2' ? 800 : symbol == '1' ? 500 : 200, symbol);
}

MinuteShape EncodeWwvbMinute(const CodeFacts& facts) {
  const SecondBits bits = BitsOf(facts);
  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(MinuteLength(facts.leap));
  // The bits end at 59, so the second bound keeps a 61-second minute from reading past them.
  for (int s = 0; s < minute.length && s < 60; ++s) {
    minute.seconds[s] = IsTenSecondMarker(s) ? Marker() : WwvbSecondShape(bits[s] ? '1' : '0');
  }
  if (minute.length == 61) minute.seconds[60] = Marker();
  return minute;
}

}  // namespace minutemark
