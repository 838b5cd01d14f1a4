#include "encoder/dcf77_phase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace minutemark {
namespace {

TEST(Dcf77Phase, StartsWithThePublishedChips) {
  const std::array<bool, kDcf77Chips>& c = Dcf77ChipSequence();
  const std::array<std::uint8_t, 8> first_bytes = {0x04, 0x61, 0x39, 0x56, 0x1B, 0xD3, 0x72, 0x28};
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(c[i], ((first_bytes[i / 8] >> (7 - i % 8)) & 1) == 1) << "chip " << i;
  }
}

// The same sequence from the other form receivers use, a 9-bit Galois
// register: each chip its lowest bit, shifted out, the taps 0x110 added after
// a 1 or when the register comes to 0.
TEST(Dcf77Phase, AgreesWithAGaloisRegister) {
  const std::array<bool, kDcf77Chips>& c = Dcf77ChipSequence();
  unsigned reg = 0;
  for (int k = 0; k < kDcf77Chips; ++k) {
    const bool chip = reg & 1;
    ASSERT_EQ(c[k], chip) << "chip " << k;
    reg >>= 1;
    if (chip || reg == 0) reg ^= 0x110;
  }
}

// Chips 1-511 are one whole period of a maximal-length sequence: read
// round, their 511 windows of nine chips are every nonzero 9-bit value once.
// With chip 0 the second holds as many ones as zeros.
TEST(Dcf77Phase, IsOnePeriodOfAMaximalSequenceAndBalanced) {
  const std::array<bool, kDcf77Chips>& c = Dcf77ChipSequence();
  std::vector<int> seen(512, 0);
  for (int start = 1; start < kDcf77Chips; ++start) {
    int window = 0;
    for (int i = 0; i < 9; ++i) window = 2 * window + c[1 + (start - 1 + i) % 511];
    ++seen[window];
  }
  EXPECT_EQ(seen[0], 0);
  for (int v = 1; v < 512; ++v) ASSERT_EQ(seen[v], 1) << v;
  int ones = 0;
  for (bool chip : c) ones += chip;
  EXPECT_EQ(ones, 256);
  EXPECT_FALSE(c[0]);
}

// Carrier cycle by cycle through one second: unkeyed outside 200.000 -
// 992.774 ms, each chip 120 cycles, a 1 the complement of a 0, the mean
// phase of the keyed part zero.
TEST(Dcf77Phase, KeysTheSecondChipByChip) {
  const std::array<bool, kDcf77Chips>& c = Dcf77ChipSequence();
  std::string first_signs;
  for (bool bit : {false, true}) {
    int sum = 0, keyed = 0;
    for (int cycle = 0; cycle < kDcf77CyclesPerSecond; ++cycle) {
      const int sign = Dcf77PhaseSignAtCycle(cycle, bit);
      const int chip = (cycle - 15'500) / 120;
      if (cycle < 15'500 || cycle >= 76'940) {
        ASSERT_EQ(sign, 0) << cycle;
        continue;
      }
      ASSERT_EQ(sign, (c[chip] != bit) ? -1 : +1) << "cycle " << cycle << " bit " << bit;
      sum += sign;
      ++keyed;
      if (!bit && (cycle - 15'500) % 120 == 0 && chip < 16) first_signs += sign > 0 ? '+' : '-';
    }
    EXPECT_EQ(sum, 0) << bit;
    EXPECT_EQ(keyed, 512 * 120);
  }
  EXPECT_EQ(first_signs, "+++++-+++--++++-");
}

// A frame with ones and zeros where the choices lie: seconds 0-14 and 59.
TEST(Dcf77Phase, SendsTheFrameInSeconds15To58) {
  MinuteFrame frame{};
  for (int s = 0; s < 59; ++s) frame[s] = (s % 3 == 0) ? 1 : 0;
  std::string expected = "111111111100000";  // 0-9 ones, 10-14 zeros
  for (int s = 15; s < 59; ++s) expected += frame[s] ? '1' : '0';
  struct Case {
    int length;
    std::string bits;
  };
  const Case cases[] = {
      {60, expected + "0"},
      {61, expected + "00"},               // the inserted 60 a 0 too
      {59, expected.substr(0, 58) + "0"},  // the last second unkeyed by the frame
  };
  for (const Case& c : cases) {
    const PhaseTrack track = Dcf77PhaseTrack(frame, c.length);
    std::string bits;
    for (int s = 0; s < track.length; ++s) bits += track.bits[s] ? '1' : '0';
    EXPECT_EQ(bits, c.bits) << c.length;
  }
}

}  // namespace
}  // namespace minutemark
