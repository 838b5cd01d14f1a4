// Reads a WWVB phase-code time frame back, written apart from the encoder:
// the sync word, the time word from the seconds that carry it, its parities
// checked as the cyclic Hamming code they form (the 31-bit word, time[25..0]
// above time_par[4..0], is a multiple of x^5 + x^3 + 1), and the DST and
// leap-second word checked by its weight (odd, or the one exception 00011).
#pragma once

#include <cstdint>
#include <string>

#include "encoder/phase_track.h"

namespace minutemark {

// The remainder of a 31-bit word, bit n the coefficient of x^n, modulo
// x^5 + x^3 + 1: 0 for a codeword; one wrong bit leaves the remainder of
// that bit's x^n alone, a different one for each n.
inline int HammingSyndrome(std::uint32_t word) {
  for (int n = 30; n >= 5; --n) {
    if ((word >> n) & 1) word ^= 0b101001u << (n - 5);
  }
  return static_cast<int>(word);
}

struct WwvbPhaseReading {
  std::string bits;  // '0' and '1', one a second
  bool ok = false;   // sync word, the two copies of time[0], parities, DST/leap word
  std::int32_t time = 0;
  int dst_ls = 0, dst_next = 0;
  int syndrome = -1;
};

inline WwvbPhaseReading ReadWwvbPhase(const PhaseTrack& track) {
  WwvbPhaseReading r;
  for (int s = 0; s < track.length; ++s) r.bits += track.bits[s] ? '1' : '0';
  if (track.length < 59) return r;
  auto value = [&](int first, int count) {
    int v = 0;
    for (int s = first; s < first + count; ++s) v = 2 * v + (r.bits[s] - '0');
    return v;
  };
  // time[25] at 18, time[24..16] at 20-28, [15..7] at 30-38, [6..0] at 40-46.
  r.time = (value(18, 1) << 25) | (value(20, 9) << 16) | (value(30, 9) << 7) | value(40, 7);
  const int parity = value(13, 5);  // time_par[4..0]
  r.syndrome = HammingSyndrome((static_cast<std::uint32_t>(r.time) << 5) | parity);
  r.dst_ls = (value(47, 2) << 3) | value(50, 3);
  r.dst_next = value(53, 6);
  int weight = 0;
  for (int n = 0; n < 5; ++n) weight += (r.dst_ls >> n) & 1;
  r.ok = r.bits.substr(0, 13) == "0011101101000" && r.bits[19] == r.bits[46] && r.syndrome == 0 &&
         (weight % 2 == 1 || r.dst_ls == 0b00011);
  return r;
}

}  // namespace minutemark
