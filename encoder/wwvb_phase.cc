#include "encoder/wwvb_phase.h"

#include <array>
#include <cstdint>

namespace minutemark {
namespace {

// sync_T[12..0], sent in seconds 0-12.
constexpr char kSyncWord[] = "0011101101000";

// The time bits each parity sums, time_par[0] first.
constexpr int kParityTerms[5][15] = {
    {23, 21, 20, 17, 16, 15, 14, 13, 9, 8, 6, 5, 4, 2, 0},
    {24, 22, 21, 18, 17, 16, 15, 14, 10, 9, 7, 6, 5, 3, 1},
    {25, 23, 22, 19, 18, 17, 16, 15, 11, 10, 8, 7, 6, 4, 2},
    {24, 21, 19, 18, 15, 14, 13, 12, 11, 7, 6, 4, 3, 2, 0},
    {25, 22, 20, 19, 16, 15, 14, 13, 12, 8, 7, 5, 4, 3, 1},
};

// dst_ls[4..0] by dst_on (0 standard, 1 ends today, 2 starts today, 3 in
// effect) and leap second (none, left out, inserted).
constexpr std::uint8_t kDstLeapWords[4][3] = {
    {0b01000, 0b00100, 0b11001},  // standard time
    {0b10101, 0b01110, 0b11100},  // DST ends today
    {0b10110, 0b10000, 0b11010},  // DST starts today
    {0b00011, 0b01101, 0b11111},  // DST in effect
};

// dst_next by the week of the change and its hour (1, 2, 3 AM): spring from
// the first Sunday of March on, fall from four weeks before the first Sunday
// of November on.
constexpr std::uint8_t kSpringNext[8][3] = {
    {0b110001, 0b101010, 0b000100}, {0b100110, 0b011011, 0b100000}, {0b100101, 0b001110, 0b110100},
    {0b010101, 0b000001, 0b101100}, {0b111110, 0b000010, 0b111000}, {0b010110, 0b001000, 0b010000},
    {0b110111, 0b001101, 0b110010}, {0b111101, 0b101001, 0b011100},
};
constexpr std::uint8_t kFallNext[8][3] = {
    {0b110111, 0b001101, 0b110010}, {0b010101, 0b000001, 0b101100}, {0b110001, 0b101010, 0b000100},
    {0b010110, 0b001000, 0b010000}, {0b100110, 0b011011, 0b100000}, {0b111110, 0b000010, 0b111000},
    {0b100101, 0b001110, 0b110100}, {0b111101, 0b101001, 0b011100},
};
// A change at another time or on another day than the table holds: no advance notice.
constexpr std::uint8_t kNoAdvanceNotice = 0b100011;

constexpr int kSequenceBits = 127;
constexpr int kTimingBits = 106;
constexpr char kTimingWord[] =
    "1101000111"
    "0101100101"
    "1001101110"
    "0011000010"
    "1101001110"
    "1001010100"
    "0010111000"
    "1011010110"
    "1101111111"
    "1000000100"
    "100100";
static_assert(sizeof kTimingWord - 1 == kTimingBits);
static_assert(2 * kSequenceBits + kTimingBits == 360);

// The maximal-length sequence of g(x) = x^7 + x^6 + x^5 + x^2 + 1 from all ones.
constexpr std::array<bool, kSequenceBits> MakeSequence() {
  std::array<bool, kSequenceBits> p{};
  for (int n = 0; n < 7; ++n) p[n] = true;
  for (int n = 7; n < kSequenceBits; ++n) p[n] = p[n - 7] ^ p[n - 6] ^ p[n - 5] ^ p[n - 2];
  return p;
}
constexpr std::array<bool, kSequenceBits> kSequence = MakeSequence();

constexpr bool Bit(std::int32_t word, int n) { return (word >> n) & 1; }

// Writes bits high..low of `word` into bits[first...], the high one first.
void PutBits(PhaseTrack& track, int first, std::int32_t word, int high, int low) {
  for (int n = high; n >= low; --n) track.bits[first++] = Bit(word, n);
}

bool IsSixMinuteFrame(const CivilMinute& utc) {
  const int m = utc.minute % 30;
  return m >= 10 && m < 16;
}

}  // namespace

std::int32_t WwvbMinuteOfCentury(const CivilMinute& utc) {
  const std::int32_t days =
      DayNumber(utc.year, utc.month, utc.day) - DayNumber(utc.year - utc.year % 100, 1, 1);
  return days * 1440 + utc.hour * 60 + utc.minute;
}

std::uint8_t WwvbTimeParity(std::int32_t time) {
  std::uint8_t parity = 0;
  for (int i = 0; i < 5; ++i) {
    bool sum = false;
    for (int term : kParityTerms[i]) sum ^= Bit(time, term);
    parity = static_cast<std::uint8_t>(parity | (sum ? 1 << i : 0));
  }
  return parity;
}

std::uint8_t WwvbDstLeapWord(int dst_on, int leap_sign) {
  return kDstLeapWords[dst_on & 3][leap_sign < 0 ? 1 : leap_sign > 0 ? 2 : 0];
}

std::uint8_t WwvbDstNext(const WwvbDstRule& rule, bool next_is_end) {
  const int week = next_is_end ? rule.fall_weeks + 4 : rule.spring_weeks;
  const int hour = next_is_end ? rule.fall_hour : rule.spring_hour;
  if (week < 0 || week > 7 || hour < 1 || hour > 3) return kNoAdvanceNotice;
  return (next_is_end ? kFallNext : kSpringNext)[week][hour - 1];
}

int WwvbSixMinuteSymbol(const CivilMinute& utc, int dst_on) {
  const int k = 2 * utc.hour + (utc.minute >= 30 ? 1 : 0);  // the half hour, [0, 48)
  const int standard = 2 * k + 1, summer = 2 * k + 2;
  switch (dst_on & 3) {
    case 3:
      return summer;
    case 2:  // spring: the day before's symbols until 03:40, the new state's from 11:10
      return k < 8 ? standard : k < 22 ? 97 + 2 * (k - 8) : summer;
    case 1:  // fall, the other way round
      return k < 8 ? summer : k < 22 ? 98 + 2 * (k - 8) : standard;
    default:
      return standard;
  }
}

bool WwvbSixMinuteBit(int symbol, int k) {
  const int shift = symbol - 1;  // sequence #s is #1 turned left by s - 1
  if (k < kSequenceBits) return kSequence[(shift + k) % kSequenceBits];
  k -= kSequenceBits;
  if (k < kTimingBits) return kTimingWord[k] == '1';
  k -= kTimingBits;
  return kSequence[(shift + kSequenceBits - 1 - k) % kSequenceBits];
}

PhaseTrack WwvbPhaseTimeFrame(const CodeFacts& facts, const WwvbDstRule& rule) {
  const std::int32_t time = WwvbMinuteOfCentury(facts.utc);
  const int dst_on = WwvbDstOn(facts.summer_time);
  const int leap = LeapSecondEndsThisMonth(facts.utc, facts.leap) ? facts.leap.sign : 0;
  const std::uint8_t dst_ls = WwvbDstLeapWord(dst_on, leap);
  PhaseTrack track;
  track.length = static_cast<std::uint8_t>(MinuteLength(facts.leap));
  for (int s = 0; s < 13; ++s) track.bits[s] = kSyncWord[s] == '1';
  PutBits(track, 13, WwvbTimeParity(time), 4, 0);
  track.bits[18] = Bit(time, 25);
  track.bits[19] = Bit(time, 0);
  PutBits(track, 20, time, 24, 16);  // 29 reserved: 0
  PutBits(track, 30, time, 15, 7);   // 39 reserved: 0
  PutBits(track, 40, time, 6, 0);
  PutBits(track, 47, dst_ls, 4, 3);  // 49, the notice: 0
  PutBits(track, 50, dst_ls, 2, 0);
  PutBits(track, 53, WwvbDstNext(rule, dst_on >= 2), 5, 0);
  // 59, and an inserted 60, stay 0; a minute of 59 seconds ends before 59.
  return track;
}

PhaseTrack EncodeWwvbPhaseMinute(const CodeFacts& facts, const WwvbDstRule& rule) {
  PhaseTrack track = WwvbPhaseTimeFrame(facts, rule);
  if (track.length != 60 || !IsSixMinuteFrame(facts.utc)) return track;
  const int first_minute = facts.utc.minute - facts.utc.minute % 30 + 10;
  CivilMinute start = facts.utc;
  start.minute = static_cast<std::int8_t>(first_minute);
  const int symbol = WwvbSixMinuteSymbol(start, WwvbDstOn(facts.summer_time));
  const int first_bit = 60 * (facts.utc.minute - first_minute);
  for (int s = 0; s < 60; ++s) track.bits[s] = WwvbSixMinuteBit(symbol, first_bit + s);
  return track;
}

}  // namespace minutemark
