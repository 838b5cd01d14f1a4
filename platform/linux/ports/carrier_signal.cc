/*
 * Renders the carrier sample by sample, as an envelope for the level times a wave for the phase.
 * SetLevel and SetPhase only queue changes by sample number, and Render takes each up when its
 * sample comes. It looks only at the front of each queue, so changes must be added in the order of
 * their samples. Wave can flip the stored inversion, so it has to be called once per sample, in
 * sequence.
 */
#include "platform/linux/ports/carrier_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "encoder/dcf77_phase.h"
#include "encoder/wwvb_phase.h"

namespace minutemark {

CarrierFormat CarrierFormatFor(const CodeCarrier& carrier) {
  const int hz = carrier.frequency_hz;
  if (hz <= kSquareUpToHz) {
    return {hz, 48000, Waveform::kSquare, carrier.reduced_amplitude, carrier.phase};
  }
  return {hz, 192000, Waveform::kSine, carrier.reduced_amplitude, carrier.phase};
}

SubHarmonic SquareSubHarmonic(int station_hz) {
  // Only odd divisors are tried, because a square wave holds only odd harmonics. Adding harmonic /
  // 2 rounds to the nearest hertz: 77500 gives 25833 for 3 and 15500 for 5.
  int harmonic = 1;
  while ((station_hz + harmonic / 2) / harmonic > kSquareUpToHz) harmonic += 2;
  return {(station_hz + harmonic / 2) / harmonic, harmonic};
}

CarrierSignal::CarrierSignal(const CarrierFormat& format)
    : format_(format),
      ramp_(std::max(2, static_cast<int>(std::lround(static_cast<double>(kRampCycles) *
                                                     format.sample_rate / format.carrier_hz)))),
      inversion_delay_(std::int64_t{format.sample_rate} * kWwvbPhaseDelayMs / 1000) {}

void CarrierSignal::SetLevel(std::int64_t at, CarrierLevel level) {
  const double target = level == CarrierLevel::kFull      ? 1.0
                        : level == CarrierLevel::kReduced ? format_.reduced_amplitude
                                                          : 0.0;
  queued_.push_back({at, target});
}

double CarrierSignal::Envelope(std::int64_t n) const {
  if (n <= ramp_start_) return from_;
  if (n >= ramp_start_ + ramp_) return to_;
  // A raised cosine, flat at both ends: a quarter of the way through the ramp about 15 % of the
  // change is done, at the middle exactly half.
  const double x = static_cast<double>(n - ramp_start_) / ramp_;  // (0, 1)
  return from_ + (to_ - from_) * (1.0 - std::cos(std::numbers::pi * x)) / 2.0;
}

void CarrierSignal::SetPhase(std::int64_t at, bool bit) {
  if (format_.phase != CarrierPhase::kNone) phases_.push_back({at, bit, true});
}

std::int64_t CarrierSignal::Step(std::int64_t n) const {
  // Whole steps of 1/rate of a cycle, exact for any run length: carrier * n
  // mod rate, computed without overflow; [0, rate), also before sample 0.
  const std::int64_t rate = format_.sample_rate;
  const std::int64_t step = (format_.carrier_hz % rate) * (n % rate) % rate;
  // A C++ remainder takes the sign of n: 77500 Hz at a rate of 192000 gives -77500 for n = -1,
  // raised here to 114500.
  return step < 0 ? step + rate : step;
}

bool CarrierSignal::InvertedWanted(std::int64_t n) const {
  const std::int64_t rate = format_.sample_rate;
  // The inversion follows its second by inversion_delay_, so early in a second the previous symbol
  // is still in force; that is why two are kept and the newer is tried first.
  for (const PhaseSecond* second : {&this_second_, &last_second_}) {
    const std::int64_t into = n - second->at - inversion_delay_;
    if (second->sent && into >= 0 && into < rate) return second->bit;
  }
  return false;
}

double CarrierSignal::ChipOffset(std::int64_t n) const {
  const std::int64_t into = n - this_second_.at;
  // The chips end with their second, so the carrier runs on without an offset if no new symbol
  // arrives.
  if (!this_second_.sent || into >= format_.sample_rate) return 0;
  // The chips are counted in cycles of the station's carrier, whatever the
  // sine played.
  const int cycle = static_cast<int>(into * kDcf77CyclesPerSecond / format_.sample_rate);
  constexpr double kDeviation = kDcf77PhaseDeviationDegrees * std::numbers::pi / 180.0;
  return kDeviation * Dcf77PhaseSignAtCycle(cycle, this_second_.bit);
}

double CarrierSignal::Wave(std::int64_t n) {
  const std::int64_t rate = format_.sample_rate;
  const std::int64_t step = Step(n);
  const bool first_half = 2 * step < rate;
  // A wanted change waits for the next half cycle, where the plain sine crosses zero, so the flip
  // makes no step in the middle of a swing.
  if (format_.phase == CarrierPhase::kInverted && inverted_ != InvertedWanted(n) &&
      first_half != (2 * Step(n - 1) < rate)) {
    inverted_ = !inverted_;  // at the first sample of a half cycle
  }
  const double sign = inverted_ ? -1.0 : 1.0;
  if (format_.waveform == Waveform::kSquare) return first_half ? sign : -sign;
  const double offset = format_.phase == CarrierPhase::kChips ? ChipOffset(n) : 0.0;
  return sign *
         std::sin(2.0 * std::numbers::pi * static_cast<double>(step) / static_cast<double>(rate) +
                  offset);
}

void CarrierSignal::Render(std::span<std::int16_t> out) {
  constexpr double kScale = kFullAmplitude * 32767.0;
  for (std::int16_t& sample : out) {
    // Starting half a ramp early puts the middle of the ramp on the queued sample. If several
    // changes are due at once, the last one wins, and the ramp still leaves from the same height.
    while (!queued_.empty() && queued_.front().at - ramp_ / 2 <= next_) {
      // The new ramp leaves from wherever the envelope stands, so a change
      // that comes within a ramp of the last one does not jump.
      const double here = Envelope(next_);
      ramp_start_ = next_;  // on time, or at once for a change already due
      from_ = here;
      to_ = queued_.front().level;
      queued_.pop_front();
    }
    while (!phases_.empty() && phases_.front().at <= next_) {
      last_second_ = this_second_;
      this_second_ = phases_.front();
      phases_.pop_front();
    }
    sample = static_cast<std::int16_t>(std::lround(kScale * Envelope(next_) * Wave(next_)));
    ++next_;
  }
}

}  // namespace minutemark
