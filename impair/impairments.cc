#include "impair/impairments.h"

#include <cmath>

#include "impair/timing_faults.h"

namespace minutemark {
namespace {

// The order in which faults are applied: one that sets a whole second (a
// flip, a drop) first, so that stretch and jitter then move its edges, and
// an outage last, over everything.
constexpr FaultKind kOrder[] = {FaultKind::kFlip,   FaultKind::kPhaseFlip, FaultKind::kParity,
                                FaultKind::kDrop,   FaultKind::kDropMark,  FaultKind::kStretch,
                                FaultKind::kJitter, FaultKind::kOutage,    FaultKind::kNoise,
                                FaultKind::kFade};

// Noise power relative to the full carrier's: 20 dB gives 0.01.
double NoisePowerOf(const ImpairSpec& asked) { return std::pow(10.0, -asked.decibels / 10); }

void AddNote(std::string& note, const std::string& name) {
  if (note.find(name) != std::string::npos) return;
  if (!note.empty()) note += ' ';
  note += name;
}

}  // namespace

Impairments::Impairments(std::vector<ImpairSpec> asked, TimeCode code, std::uint64_t seed)
    : code_(code) {
  for (std::size_t i = 0; i < asked.size(); ++i) {
    // Each fault has its own generator, seeded by its place in the list, so the draws of one do
    // not shift those of another.
    faults_.push_back({std::move(asked[i]), Prng(StreamSeed(seed, static_cast<int>(i)))});
  }
}

bool Impairments::ApplySymbols(const ImpairSpec& asked, MinuteShape& minute) const {
  bool changed = false;
  switch (asked.kind) {
    case FaultKind::kFlip:
      for (const SecondRef& ref : asked.seconds) {
        changed |= FlipSecond(minute, code_, ref.second, ref.b);
      }
      return changed;
    case FaultKind::kPhaseFlip:
      for (const SecondRef& ref : asked.seconds) changed |= FlipPhase(minute, ref.second);
      return changed;
    case FaultKind::kDrop:
      for (const SecondRef& ref : asked.seconds) changed |= DropSecond(minute, ref.second);
      return changed;
    case FaultKind::kParity:
      return BreakParity(minute, code_, asked.amount);
    case FaultKind::kDropMark:
      return DropMark(minute, code_);
    default:
      return false;
  }
}

MinuteImpairment Impairments::ApplyToNextMinute(MinuteShape& minute, std::int64_t start_micros) {
  // Counted even when no fault applies, as the minute ranges refer to this number.
  ++minute_;
  MinuteImpairment result;
  SoundWindow sound{start_micros, start_micros + std::int64_t{minute.length} * 1'000'000};
  for (FaultKind kind : kOrder) {
    for (Fault& fault : faults_) {
      const ImpairSpec& asked = fault.asked;
      if (asked.kind != kind || !asked.AppliesTo(minute_)) continue;
      bool changed = false;
      switch (kind) {
        case FaultKind::kStretch:
          changed = StretchReductions(minute, asked.amount);
          break;
        case FaultKind::kJitter:
          changed = JitterEdges(minute, asked.amount, fault.random);
          break;
        case FaultKind::kOutage:
          // With 30 s left of an earlier outage, a new one of 20 s is ignored and one of 60 s
          // takes over, with its own name and level; they do not add up.
          if (asked.amount >= outage_left_) {
            outage_left_ = asked.amount;
            outage_note_ = asked.Name();
            outage_off_ = asked.carrier_off;
          }
          break;
        case FaultKind::kNoise:
          // Noise powers add, so two faults of 10 dB give 0.1 + 0.1 = 0.2, whereas of several
          // fades the deepest counts.
          sound.noise_power += NoisePowerOf(asked);
          changed = true;
          break;
        case FaultKind::kFade:
          sound.fade_db = std::max(sound.fade_db, asked.decibels);
          changed = true;
          break;
        default:
          changed = ApplySymbols(asked, minute);
      }
      if (changed) AddNote(result.note, asked.Name());
    }
    // Outside the loop over the faults, so that an outage longer than its minute goes on into the
    // next, where its own range may no longer apply.
    if (kind == FaultKind::kOutage && outage_left_ > 0) {
      outage_left_ = HoldCarrier(minute, outage_left_, outage_off_);
      AddNote(result.note, outage_note_);
    }
  }
  if (sound.noise_power > 0 || sound.fade_db > 0) result.sound = sound;
  return result;
}

double Impairments::WorstNoisePower() const {
  // Every noise fault might apply to the same minute.
  double worst = 0;
  // An upper bound: the minute ranges are ignored, so the noise of a real minute may be less.
  for (const Fault& fault : faults_) {
    if (fault.asked.kind == FaultKind::kNoise) worst += NoisePowerOf(fault.asked);
  }
  return worst;
}

bool Impairments::HasSoundFaults() const {
  for (const Fault& fault : faults_) {
    if (fault.asked.kind == FaultKind::kNoise || fault.asked.kind == FaultKind::kFade) return true;
  }
  return false;
}

}  // namespace minutemark
