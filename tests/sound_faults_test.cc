/*
 * Checks the noise and fading that SoundFaults puts on carrier samples. A test anchors a sample
 * index to the program clock, adds windows in microseconds of that clock, then lets Apply change a
 * buffer in place and compares it with the clean signal or an expected level. Three tests work on
 * a rendered carrier; the fade test reads single samples of a constant value.
 */
#include "impair/sound_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/linux/ports/carrier_signal.h"
#include "tests/support/carrier_envelope.h"

namespace minutemark {
namespace {

constexpr double kPeak = kFullAmplitude * 32767;
// The second level is the root mean square, which for a sine is its peak divided by the square
// root of 2.
const CarrierLevels kSineLevels{kPeak, kPeak / std::sqrt(2.0)};

// Noise power as a share of the carrier's: 20 dB gives 0.01, 0 dB gives 1.
double NoisePower(double snr_db) { return std::pow(10.0, -snr_db / 10); }

// Two seconds of the 77.5 kHz carrier at 192 kHz with a 200 ms pulse.
std::vector<std::int16_t> Carrier() {
  const CarrierFormat format = CarrierFormatFor(kDcf77Carrier);
  CarrierSignal signal(format);
  // The reduction runs from sample 96000 to 134400, which is 0.5 s to 0.7 s.
  signal.SetLevel(format.sample_rate / 2, CarrierLevel::kReduced);
  signal.SetLevel(format.sample_rate * 7 / 10, CarrierLevel::kFull);
  std::vector<std::int16_t> samples(2 * format.sample_rate);
  signal.Render(samples);
  return samples;
}

TEST(SoundFaults, AddsNoiseAtTheRatioAskedWithoutClipping) {
  const std::vector<std::int16_t> clean = Carrier();
  for (double snr : {0.0, 10.0, 20.0, 40.0}) {
    SoundFaults faults(192000, kSineLevels, NoisePower(snr), 1);
    faults.Anchor(0, 0);
    faults.Add({0, 2'000'000, NoisePower(snr), 0});
    std::vector<std::int16_t> samples = clean;
    faults.Apply(samples, 0);
    testing::SnrMeter meter(192000, kDcf77Carrier.frequency_hz);
    meter.Feed(samples);
    // The meter takes its medians from blocks near full amplitude, so the reduced pulse does not
    // lower the ratio.
    EXPECT_NEAR(meter.SnrDb(), snr, 0.3);
    int clipped = 0;
    for (std::int16_t s : samples) clipped += s == 32767 || s == -32768;
    EXPECT_LT(clipped, 10) << snr;
  }
}

TEST(SoundFaults, ChangesOnlyTheSamplesOfItsWindows) {
  const std::vector<std::int16_t> clean = Carrier();
  // Fading alone needs no headroom: outside its window every sample stays.
  SoundFaults faults(192000, kSineLevels, 0, 1);
  faults.Anchor(96000, 1'500'000);  // sample 0 is at 1 s on the program clock
  faults.Add({1'250'000, 1'750'000, 0, 6});
  faults.Add({2'500'000, 2'600'000, 0, 6});
  std::vector<std::int16_t> samples = clean;
  faults.Apply(samples, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Window times less the 1 s at sample 0, times 192 samples per ms: 1.25 s becomes 250 ms,
    // hence 48000. The end is exclusive.
    const bool inside = (i >= 48000 && i < 144000) || (i >= 288000 && i < 307200);
    if (!inside) {
      ASSERT_EQ(samples[i], clean[i]) << i;
    }
  }
  // A fade starts at 0 dB, so a window's first sample may stay equal; these two lie further in.
  EXPECT_NE(samples[100000], clean[100000]);
  EXPECT_NE(samples[300000], clean[300000]);
}

TEST(SoundFaults, FadesSlowlyByTheDepthAndBack) {
  struct Case {
    double seconds;  // into the window
    double gain_db;
  };
  // Twice a minute down to the depth: half-way down a quarter into a fade.
  const Case cases[] = {{0, 0}, {7.5, -10}, {15, -20}, {22.5, -10}, {30, 0}, {45, -20}};
  SoundFaults faults(1000, kSineLevels, 0, 1);
  faults.Anchor(0, 0);
  faults.Add({0, 60'000'000, 0, 20});
  for (const Case& c : cases) {
    // Apply overwrites its input, so each case needs a fresh sample. At 1000 samples a second, 7.5
    // s is index 7500.
    std::vector<std::int16_t> sample{20000};
    faults.Apply(sample, static_cast<std::int64_t>(c.seconds * 1000));
    EXPECT_NEAR(20 * std::log10(sample[0] / 20000.0), c.gain_db, 0.01) << c.seconds;
  }
}

TEST(SoundFaults, MakesTheSameNoiseFromTheSameSeedHoweverTheSamplesCome) {
  const std::vector<std::int16_t> clean = Carrier();
  auto noisy = [&](std::uint64_t seed, std::size_t chunk) {
    SoundFaults faults(192000, kSineLevels, NoisePower(10), seed);
    faults.Anchor(0, 0);
    faults.Add({0, 2'000'000, NoisePower(10), 3});
    std::vector<std::int16_t> samples = clean;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
      // 384000 samples are no multiple of 4096, so the last chunk is cut to 3072.
      const std::size_t size = std::min(chunk, samples.size() - at);
      faults.Apply(std::span(samples).subspan(at, size), static_cast<std::int64_t>(at));
    }
    return samples;
  };
  EXPECT_EQ(noisy(5, 4096), noisy(5, 1000));
  EXPECT_NE(noisy(5, 4096), noisy(6, 4096));
}

}  // namespace
}  // namespace minutemark
