/*
 * Renders timed windows of fading and noise into 16-bit samples. Add queues windows and Anchor
 * ties a sample number to program time; Apply dates each sample by that anchor and hands it to
 * Filtered, which alters it by the front window. One mutex guards queue and anchor across these
 * calls.
 */
#include "impair/sound_faults.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace minutemark {
namespace {

constexpr double kHeadroomDeviations = 4;

}  // namespace

// Peak 10000, rms 7000 and noise power 1 give 10000 / 38000, about 0.26; without noise the scale
// is 1.
SoundFaults::SoundFaults(int sample_rate, CarrierLevels full, double worst_noise_power,
                         std::uint64_t seed)
    : rate_(sample_rate),
      full_(full),
      scale_(full.peak /
             (full.peak + kHeadroomDeviations * full.rms * std::sqrt(worst_noise_power))),
      random_(seed) {}

void SoundFaults::Add(const SoundWindow& window) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.push_back(window);
}

void SoundFaults::Anchor(std::int64_t sample, std::int64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  anchored_ = true;
  anchor_sample_ = sample;
  anchor_micros_ = micros;
}

double SoundFaults::MicrosOf(std::int64_t sample) const {
  return static_cast<double>(anchor_micros_) +
         static_cast<double>(sample - anchor_sample_) * 1e6 / rate_;
}

void SoundFaults::Apply(std::span<std::int16_t> samples, std::int64_t first) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Before the output has placed its first edge its samples have no time:
    // no window is in force yet.
    const double micros = anchored_ ? MicrosOf(first + static_cast<std::int64_t>(i)) : -1e300;
    samples[i] = Filtered(samples[i], micros);
  }
}

// Needs mutex_ held and times that do not run back, since an expired window is dropped for good.
std::int16_t SoundFaults::Filtered(std::int16_t sample, double micros) {
  while (!windows_.empty() && static_cast<double>(windows_.front().to) <= micros) {
    windows_.pop_front();
  }
  double value = sample;
  if (!windows_.empty() && static_cast<double>(windows_.front().from) <= micros) {
    const SoundWindow& w = windows_.front();
    if (w.fade_db > 0) {
      const double phase = 2 * std::numbers::pi * (micros - static_cast<double>(w.from)) /
                           static_cast<double>(kFadePeriodMicros);
      // With fade_db 20 the gain is 1 at phase 0 and 0.1 after 15 s.
      value *= std::pow(10.0, -w.fade_db / 20 * (1 - std::cos(phase)) / 2);
    }
    // Added after the fade, so the noise keeps its level while the carrier sinks.
    if (w.noise_power > 0) value += full_.rms * std::sqrt(w.noise_power) * random_.Gaussian();
  }
  // Gaussian draws can exceed the headroom; clamping first keeps the narrowing from wrapping.
  return static_cast<std::int16_t>(std::lround(std::clamp(value * scale_, -32768.0, 32767.0)));
}

}  // namespace minutemark
