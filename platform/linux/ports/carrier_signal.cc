#include "platform/linux/ports/carrier_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace minutemark {

CarrierFormat CarrierFormatFor(const CodeCarrier& carrier) {
  const int hz = carrier.frequency_hz;
  if (hz <= kSquareUpToHz) return {hz, 48000, Waveform::kSquare, carrier.reduced_amplitude};
  return {hz, 192000, Waveform::kSine, carrier.reduced_amplitude};
}

SubHarmonic SquareSubHarmonic(int station_hz) {
  int harmonic = 1;
  while ((station_hz + harmonic / 2) / harmonic > kSquareUpToHz) harmonic += 2;
  return {(station_hz + harmonic / 2) / harmonic, harmonic};
}

CarrierSignal::CarrierSignal(const CarrierFormat& format)
    : format_(format),
      ramp_(std::max(2, static_cast<int>(std::lround(static_cast<double>(kRampCycles) *
                                                     format.sample_rate / format.carrier_hz)))) {}

void CarrierSignal::SetLevel(std::int64_t at, CarrierLevel level) {
  const double target = level == CarrierLevel::kFull      ? 1.0
                        : level == CarrierLevel::kReduced ? format_.reduced_amplitude
                                                          : 0.0;
  queued_.push_back({at, target});
}

double CarrierSignal::Envelope(std::int64_t n) const {
  if (n <= ramp_start_) return from_;
  if (n >= ramp_start_ + ramp_) return to_;
  const double x = static_cast<double>(n - ramp_start_) / ramp_;  // (0, 1)
  return from_ + (to_ - from_) * (1.0 - std::cos(std::numbers::pi * x)) / 2.0;
}

double CarrierSignal::Wave(std::int64_t n) const {
  // The phase in whole steps of 1/rate of a cycle, exact for any run length:
  // carrier * n mod rate, computed without overflow.
  const std::int64_t rate = format_.sample_rate;
  const std::int64_t step = (format_.carrier_hz % rate) * (n % rate) % rate;  // [0, rate)
  if (format_.waveform == Waveform::kSquare) return 2 * step < rate ? 1.0 : -1.0;
  return std::sin(2.0 * std::numbers::pi * static_cast<double>(step) / static_cast<double>(rate));
}

void CarrierSignal::Render(std::span<std::int16_t> out) {
  constexpr double kScale = kFullAmplitude * 32767.0;
  for (std::int16_t& sample : out) {
    while (!queued_.empty() && queued_.front().at - ramp_ / 2 <= next_) {
      // The new ramp leaves from wherever the envelope stands, so a change
      // that comes within a ramp of the last one does not jump.
      const double here = Envelope(next_);
      ramp_start_ = next_;  // on time, or at once for a change already due
      from_ = here;
      to_ = queued_.front().level;
      queued_.pop_front();
    }
    sample = static_cast<std::int16_t>(std::lround(kScale * Envelope(next_) * Wave(next_)));
    ++next_;
  }
}

}  // namespace minutemark
