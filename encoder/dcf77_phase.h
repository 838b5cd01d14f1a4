// DCF77's phase keying, sent beside its amplitude marks: from 200 ms into
// each second until shortly before the next, the carrier's phase steps by
// +15.6 or -15.6 degrees chip by chip, following a fixed 512-chip
// pseudo-random sequence, as it is for a 0 and complemented for a 1. Half
// the chips are ones, so the mean phase, and with it every amplitude
// receiver, is unaffected; a receiver that correlates with the sequence
// finds the second's start far more exactly than from the amplitude drop.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/code_carrier.h"
#include "encoder/frame_layout.h"
#include "encoder/phase_track.h"

namespace minutemark {

inline constexpr int kDcf77Chips = 512;
inline constexpr int kDcf77CyclesPerSecond = kDcf77Carrier.frequency_hz;  // 77 500
inline constexpr int kDcf77ChipCycles = 120;  // carrier cycles a chip: 1.548 ms
// Carrier cycles from the second's start to the first chip: 200.000 ms,
// after the longest amplitude mark (a 1, 200 ms) has ended.
inline constexpr int kDcf77FirstChipCycle = 15'500;
// The cycle after the last chip: 76 940 of the 77 500, 992.774 ms.
inline constexpr int kDcf77KeyingEndCycle = kDcf77FirstChipCycle + kDcf77Chips * kDcf77ChipCycles;
inline constexpr std::int64_t kDcf77KeyingStartNs = 200'000'000;
inline constexpr std::int64_t kDcf77KeyingEndNs = 992'774'194;  // to the nearest ns
inline constexpr std::int64_t kDcf77ChipNs = 1'548'387;         // 1 548 387.1 ns
// PTB's present deviation (older receiver manuals give 10 degrees). On a
// square wave whose 5th harmonic is the carrier (15.5 kHz at 48 kHz) it
// would take a shift of 15.6 / 5 = 3.12 degrees of the square, 0.56 us,
// against sample steps of 20.8 us: such a card cannot key it faithfully.
inline constexpr double kDcf77PhaseDeviationDegrees = 15.6;

// Nanoseconds from the second's start to the start of carrier cycle `cycle`, to the nearest.
constexpr std::int64_t Dcf77CycleNs(std::int64_t cycle) {
  return (cycle * 1'000'000'000 + kDcf77CyclesPerSecond / 2) / kDcf77CyclesPerSecond;
}
static_assert(Dcf77CycleNs(kDcf77FirstChipCycle) == kDcf77KeyingStartNs);
static_assert(Dcf77CycleNs(kDcf77KeyingEndCycle) == kDcf77KeyingEndNs);
static_assert(Dcf77CycleNs(kDcf77ChipCycles) == kDcf77ChipNs);

// The chips, c[0] first: c[0..9] = 0000010001, then c[n] = c[n-5] xor
// c[n-9], the 9-stage shift register with feedback from stages 5 and 9 that
// starts cleared and is given a single 1. Chips 1-511 are one period of that
// maximal-length sequence (256 ones); chip 0, a 0, makes it 256 against 256.
const std::array<bool, kDcf77Chips>& Dcf77ChipSequence();

// The phase of a chip sent for a bit: +1 (+15.6 degrees) where chip xor bit
// is 0, -1 where it is 1, so a 1 sends the sequence complemented.
constexpr int Dcf77ChipPhaseSign(bool chip, bool bit) { return chip != bit ? -1 : +1; }

// The phase at carrier cycle `cycle` [0, 77 500) of a second sending `bit`:
// 0 (the carrier's own phase) before the first chip and after the last,
// else the sign of the chip that cycle lies in.
int Dcf77PhaseSignAtCycle(int cycle, bool bit);

// The bit keyed in `second` [0, 61) of a minute whose amplitude code sends
// `frame`: in 15-58 the frame's own entries (call bit, summer time, leap
// second, start bit, time and date with parities); in 0-9 a 1 and in 10-14
// a 0, which is what the published phase generators send while the
// amplitude carries third-party data there (no station document settles
// it); in 59, which has no amplitude mark, and in an inserted 60 a 0.
bool Dcf77PhaseBit(const MinuteFrame& frame, int second);

// The bits of all `length` [59, 61] seconds of that minute. The last
// second, which has no amplitude mark, always sends a 0: 59, 60 in a minute
// with a second inserted, and 58 in one with a second left out.
PhaseTrack Dcf77PhaseTrack(const MinuteFrame& frame, int length);

}  // namespace minutemark
