#include "impair/impairments.h"

#include <cmath>

#include "impair/timing_faults.h"

namespace minutemark {
namespace {

// The order in which faults are applied: one that sets a whole second (a
// flip, a drop) first, so that stretch and jitter then move its edges, and
// an outage last, over everything.
constexpr FaultKind kOrder[] = {FaultKind::kFlip,     FaultKind::kParity,  FaultKind::kDrop,
                                FaultKind::kDropMark, FaultKind::kStretch, FaultKind::kJitter,
                                FaultKind::kOutage,   FaultKind::kNoise,   FaultKind::kFade};

double NoisePowerOf(const ImpairSpec& spec) { return std::pow(10.0, -spec.decibels / 10); }

void AddNote(std::string& note, const std::string& name) {
  if (note.find(name) != std::string::npos) return;
  if (!note.empty()) note += ' ';
  note += name;
}

}  // namespace

Impairments::Impairments(std::vector<ImpairSpec> specs, TimeCode code, std::uint64_t seed)
    : code_(code) {
  for (std::size_t i = 0; i < specs.size(); ++i) {
    faults_.push_back({std::move(specs[i]), Prng(StreamSeed(seed, static_cast<int>(i)))});
  }
}

bool Impairments::ApplySymbols(const ImpairSpec& spec, MinuteShape& minute) const {
  bool changed = false;
  switch (spec.kind) {
    case FaultKind::kFlip:
      for (const SecondRef& ref : spec.seconds) {
        changed |= FlipSecond(minute, code_, ref.second, ref.b);
      }
      return changed;
    case FaultKind::kDrop:
      for (const SecondRef& ref : spec.seconds) changed |= DropSecond(minute, ref.second);
      return changed;
    case FaultKind::kParity:
      return BreakParity(minute, code_, spec.amount);
    case FaultKind::kDropMark:
      return DropMark(minute, code_);
    default:
      return false;
  }
}

MinuteImpairment Impairments::ApplyToNextMinute(MinuteShape& minute, std::int64_t start_micros) {
  ++minute_;
  MinuteImpairment result;
  SoundWindow sound{start_micros, start_micros + std::int64_t{minute.length} * 1'000'000};
  for (FaultKind kind : kOrder) {
    for (Fault& fault : faults_) {
      const ImpairSpec& spec = fault.spec;
      if (spec.kind != kind || !spec.AppliesTo(minute_)) continue;
      bool changed = false;
      switch (kind) {
        case FaultKind::kStretch:
          changed = StretchReductions(minute, spec.amount);
          break;
        case FaultKind::kJitter:
          changed = JitterEdges(minute, spec.amount, fault.random);
          break;
        case FaultKind::kOutage:
          if (spec.amount >= outage_left_) {
            outage_left_ = spec.amount;
            outage_note_ = spec.Name();
            outage_off_ = spec.carrier_off;
          }
          break;
        case FaultKind::kNoise:
          sound.noise_power += NoisePowerOf(spec);
          changed = true;
          break;
        case FaultKind::kFade:
          sound.fade_db = std::max(sound.fade_db, spec.decibels);
          changed = true;
          break;
        default:
          changed = ApplySymbols(spec, minute);
      }
      if (changed) AddNote(result.note, spec.Name());
    }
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
  for (const Fault& fault : faults_) {
    if (fault.spec.kind == FaultKind::kNoise) worst += NoisePowerOf(fault.spec);
  }
  return worst;
}

bool Impairments::HasSoundFaults() const {
  for (const Fault& fault : faults_) {
    if (fault.spec.kind == FaultKind::kNoise || fault.spec.kind == FaultKind::kFade) return true;
  }
  return false;
}

}  // namespace minutemark
