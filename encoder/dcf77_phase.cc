#include "encoder/dcf77_phase.h"

namespace minutemark {
namespace {

constexpr std::array<bool, kDcf77Chips> MakeChips() {
  std::array<bool, kDcf77Chips> c{};
  c[5] = true;  // 0000010001: the register's single 1 comes out at stage 5 and 9
  c[9] = true;
  for (int n = 10; n < kDcf77Chips; ++n) c[n] = c[n - 5] ^ c[n - 9];
  return c;
}
constexpr std::array<bool, kDcf77Chips> kChips = MakeChips();

constexpr int kLastOneSecond = 9;      // seconds 0-9 send a 1
constexpr int kFirstFrameSecond = 15;  // 15-58 send the amplitude frame's entries
constexpr int kFrameSeconds = 59;      // entries 0..58

}  // namespace

const std::array<bool, kDcf77Chips>& Dcf77ChipSequence() { return kChips; }

int Dcf77PhaseSignAtCycle(int cycle, bool bit) {
  if (cycle < kDcf77FirstChipCycle || cycle >= kDcf77KeyingEndCycle) return 0;
  return Dcf77ChipPhaseSign(kChips[(cycle - kDcf77FirstChipCycle) / kDcf77ChipCycles], bit);
}

bool Dcf77PhaseBit(const MinuteFrame& frame, int second) {
  if (second <= kLastOneSecond) return true;
  if (second < kFirstFrameSecond || second >= kFrameSeconds) return false;
  return frame[second] != 0;
}

PhaseTrack Dcf77PhaseTrack(const MinuteFrame& frame, int length) {
  PhaseTrack track;
  track.length = static_cast<std::uint8_t>(length);
  for (int s = 0; s < length; ++s) track.bits[s] = Dcf77PhaseBit(frame, s);
  track.bits[length - 1] = false;
  return track;
}

}  // namespace minutemark
