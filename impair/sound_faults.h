// Noise and fading for the sound outputs, in the minutes the faults name.
// The minute cycle's side (Impairments) adds a window per minute; the
// output's side renders them into its samples, on the program clock.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "impair/prng.h"
#include "platform/linux/ports/sample_filter.h"

namespace minutemark {

// From `from` to `to` (program clock, micros): white noise whose power is
// `noise_power` times the full carrier's (0: none), and the carrier fading
// by up to `fade_db` and back twice a minute (0: none).
struct SoundWindow {
  std::int64_t from = 0;
  std::int64_t to = 0;
  double noise_power = 0;
  double fade_db = 0;
};

// The fade's period: two fades a minute, each beginning and ending at the
// full carrier, so a faded minute joins the next one without a step.
constexpr std::int64_t kFadePeriodMicros = 30'000'000;

struct CarrierLevels {
  double peak;  // of the full carrier, in sample units
  double rms;   // of the full carrier
};

class SoundFaults final : public SampleFilter {
 public:
  // `worst_noise_power`: the most noise a window will bring (as in
  // SoundWindow); every sample is scaled down so that the carrier with that
  // noise stays clear of the 16-bit limits (to 4 standard deviations), in
  // every minute, so the level does not jump when the noise begins.
  SoundFaults(int sample_rate, CarrierLevels full, double worst_noise_power, std::uint64_t seed);

  // From the minute cycle's thread; windows come in time order.
  void Add(const SoundWindow& window);

  void Anchor(std::int64_t sample, std::int64_t micros) override;
  void Apply(std::span<std::int16_t> samples, std::int64_t first) override;

  double scale() const { return scale_; }

 private:
  double MicrosOf(std::int64_t sample) const;
  std::int16_t Filtered(std::int16_t sample, double micros);

  int rate_;
  CarrierLevels full_;
  double scale_;
  Prng random_;
  std::mutex mutex_;  // guards the members below
  std::deque<SoundWindow> windows_;
  bool anchored_ = false;
  std::int64_t anchor_sample_ = 0;
  std::int64_t anchor_micros_ = 0;
};

}  // namespace minutemark
