// One --impair FAULT: a fault of the signal, its value and the minutes it
// applies to. The grammar, as --help gives it:
//
//   FAULT[@MINUTES]
//   FAULT    flip:S[,S...]  phase-flip:S[,S...]  drop:S[,S...]  parity[:N]  drop-mark  jitter:MS
//            stretch:[-]MS  noise:SNR_DB  fade:DEPTH_DB  outage:SECONDS[:off]
//   MINUTES  a list of N, A-B, A- (from A on) or A/N (A, A+N, A+2N, ...);
//            minute 1 is the first whole minute sent; no @: every minute
#pragma once

#include <span>
#include <string>
#include <vector>

namespace minutemark {

enum class FaultKind {
  kFlip,
  kPhaseFlip,
  kParity,
  kDrop,
  kDropMark,
  kJitter,
  kStretch,
  kNoise,
  kFade,
  kOutage
};

// Minutes first, first + step, ... up to last (0: no end).
struct MinuteRange {
  int first = 1;
  int last = 0;
  int step = 1;
};

// A second of the minute as sent, [0, 60]; `b`: MSF's bit B of it (54B).
struct SecondRef {
  int second = 0;
  bool b = false;
};

struct ImpairSpec {
  FaultKind kind = FaultKind::kFlip;
  std::vector<SecondRef> seconds;  // flip, phase-flip, drop
  // parity: which of the code's parities, from 1; jitter and stretch: ms;
  // outage: seconds.
  int amount = 0;
  double decibels = 0;               // noise: signal to noise; fade: depth
  bool carrier_off = false;          // outage: no carrier instead of the reduced level
  std::vector<MinuteRange> minutes;  // empty: every minute
  std::string text;                  // as given, for messages and the log

  // `minute` counts from 1, the first whole minute of the run.
  bool AppliesTo(int minute) const;
  // The fault part of the text, without its minutes: "flip:30".
  std::string Name() const { return text.substr(0, text.find('@')); }
};

struct ParsedImpair {
  ImpairSpec asked;
  std::string error;  // one line naming the part that is wrong; empty when good
};

ParsedImpair ParseImpairSpec(const std::string& text);

// Each fault's form and one sentence on it, for --help and error messages.
struct FaultUsage {
  const char* usage;
  const char* help;
};
std::span<const FaultUsage> FaultUsages();

}  // namespace minutemark
