// WWVB's phase code (since 2012), sent at the same time as its amplitude
// code: PM bit n is the carrier as it is (0) or inverted (1), from 100 ms
// into second n until 100 ms into second n + 1, so that the change always
// falls in the reduced part of a second.
//
// A one-minute frame names the UTC minute it begins, as the amplitude code
// does: seconds 0-12 the sync word 0011101101000, then the minute of the
// century time[25..0] spread round the markers with its five Hamming
// parities, the DST and leap-second word, a notice bit, the DST schedule,
// and a 0 at 59. Every half hour, from XX:10 and XX:40 UTC, six minutes carry
// one 360-bit extended symbol instead.
#pragma once

#include <cstdint>

#include "encoder/calendar.h"
#include "encoder/code_facts.h"
#include "encoder/phase_track.h"

namespace minutemark {

// A bit's inversion begins this far into its second. Inverting a square
// wave inverts each of its odd harmonics too, so a 48 kHz card's 20 kHz
// square carries the inversion to its 3rd harmonic, 60 kHz, as it is.
inline constexpr int kWwvbPhaseDelayMs = 100;

// Whole minutes since 00:00 UTC on 1 January of the century's year XX00,
// 1440 a day (leap seconds not counted): [0, 52 595 999].
std::int32_t WwvbMinuteOfCentury(const CivilMinute& utc);

// time_par[4..0] of a 26-bit time word, as the bits 4..0 of the result: the
// parities of the Hamming (31,26) code that lets a receiver mend one wrong bit.
std::uint8_t WwvbTimeParity(std::int32_t time);

// dst_on[1] dst_on[0] as a number: dst_on[1] is DST at 24:00 UTC ending the
// UTC day, dst_on[0] at 00:00 UTC starting it (the amplitude code's 57, 58).
// 0 standard time, 2 DST starts today, 3 DST in effect, 1 DST ends today.
constexpr int WwvbDstOn(const SummerTimeFacts& summer) {
  return (summer.at_utc_day_end ? 2 : 0) + (summer.at_utc_day_start ? 1 : 0);
}

// dst_ls[4..0]: the DST state and the leap second of this UTC month
// (leap_sign 0 none, +1 inserted, -1 left out), one of twelve codewords.
std::uint8_t WwvbDstLeapWord(int dst_on, int leap_sign);

// When a country's summer time starts and ends: the Sunday, in weeks after
// the first Sunday of March and from the first Sunday of November, and the
// local hour the clocks leave (1, 2 or 3 AM).
struct WwvbDstRule {
  int spring_weeks;  // [0, 7] after the first Sunday of March
  int spring_hour;   // [1, 3]
  int fall_weeks;    // [-4, 3] from the first Sunday of November
  int fall_hour;     // [1, 3]
};
// The US rules since 2007: the second Sunday of March and the first of
// November, at 2 AM.
inline constexpr WwvbDstRule kUsDstRule{1, 2, 0, 2};

// dst_next[5..0]: the advance notice of the next start of DST (next_is_end
// false, sent while dst_on[1] is 0) or of its end (true, while dst_on[1] is 1).
std::uint8_t WwvbDstNext(const WwvbDstRule& rule, bool next_is_end);

// The extended symbol of the six-minute frame starting at `utc` (XX:10 or
// XX:40), 1-127: chosen by the half hour of the UTC day and dst_on, with the
// symbols of a transition Sunday's 04:10-10:40 set apart for it.
int WwvbSixMinuteSymbol(const CivilMinute& utc, int dst_on);

// Bit k [0, 360) of extended symbol `symbol` [1, 127]: 127 bits of the
// sequence, the 106-bit timing word, the same 127 bits backwards.
bool WwvbSixMinuteBit(int symbol, int k);

// The one-minute time frame of the minute sent: 60 bits, 61 in a minute with
// an inserted second (its 60 is one more 0), 59 in one with a second left
// out (bit 59 dropped). Reserved bits 29 and 39 and the notice bit 49 are 0.
PhaseTrack WwvbPhaseTimeFrame(const CodeFacts& facts, const WwvbDstRule& rule = kUsDstRule);

// What WWVB sends in the minute: the time frame, or in XX:10-XX:15 and
// XX:40-XX:45 UTC bits 60 m ... 60 m + 59 of that half hour's extended
// symbol (bit 59 then carries symbol data, not 0).
PhaseTrack EncodeWwvbPhaseMinute(const CodeFacts& facts, const WwvbDstRule& rule = kUsDstRule);

}  // namespace minutemark
