#include "platform/linux/ports/carrier_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"
#include "tests/support/carrier_envelope.h"

namespace minutemark {
namespace {

using testing::EnvelopeDetector;

constexpr double kReduced = kDcf77Carrier.reduced_amplitude;

CarrierFormat Dcf77At(int hz) { return CarrierFormatFor({hz, kReduced}); }

TEST(CarrierFormat, RateAndWaveformFollowTheCarrier) {
  struct Case {
    int hz, rate;
    Waveform waveform;
  };
  const Case cases[] = {
      {77500, 192000, Waveform::kSine},  {kHighestCarrierHz, 192000, Waveform::kSine},
      {20001, 192000, Waveform::kSine},  {20000, 48000, Waveform::kSquare},
      {15500, 48000, Waveform::kSquare}, {kLowestCarrierHz, 48000, Waveform::kSquare},
  };
  for (const Case& c : cases) {
    const CarrierFormat f = CarrierFormatFor({c.hz, 0.25});
    EXPECT_EQ(f.carrier_hz, c.hz);
    EXPECT_EQ(f.sample_rate, c.rate) << c.hz;
    EXPECT_EQ(f.waveform, c.waveform) << c.hz;
    EXPECT_EQ(f.reduced_amplitude, 0.25) << c.hz;
  }
}

// Both sound outputs place an edge on its sample so: the nearest, halves up,
// the same on either side of sample 0, and exact over years at 192 kHz.
TEST(CarrierFormat, MicrosecondsBecomeTheNearestSampleHalvesUp) {
  constexpr std::int64_t kYear = 365LL * 86400 * 1'000'000;
  struct Case {
    std::int64_t micros;
    int rate;
    std::int64_t sample;
  };
  const Case cases[] = {
      {0, 48000, 0},
      {10, 48000, 0},
      {11, 48000, 1},  // a sample is 20.83 us
      {500, 1000, 1},
      {499, 1000, 0},
      {-500, 1000, 0},
      {-501, 1000, -1},
      {-1500, 1000, -1},
      {-1'000'000, 192000, -192000},
      {-999'999, 192000, -192000},  // 0.19 samples after -1 s
      {100 * kYear + 1, 192000, 100 * kYear / 1'000'000 * 192000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SamplesOf(c.micros, c.rate), c.sample) << c.micros << " us at " << c.rate;
  }
}

std::vector<std::int16_t> Rendered(CarrierSignal& signal, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  signal.Render(samples);
  return samples;
}

TEST(CarrierFormat, EachStationsSquareWaveIsTheLowestOddSubHarmonicWithinTheCardsBand) {
  struct Case {
    int station_hz, hz, harmonic;
  };
  const Case cases[] = {
      {77500, 15500, 5},  // DCF77
      {60000, 20000, 3},  // MSF, WWVB, JJY Kyushu
      {40000, 13333, 3},  // JJY Fukushima: 39999 Hz
      {68500, 13700, 5},  // BPC: 68500 Hz exactly
      {86400, 17280, 5}, {20000, 20000, 1}, {15500, 15500, 1},
  };
  for (const Case& c : cases) {
    const SubHarmonic sub = SquareSubHarmonic(c.station_hz);
    EXPECT_EQ(sub.hz, c.hz) << c.station_hz;
    EXPECT_EQ(sub.harmonic, c.harmonic) << c.station_hz;
    EXPECT_EQ(CarrierFormatFor({sub.hz, 0}).waveform, Waveform::kSquare) << c.station_hz;
  }
}

// Rising zero crossings of samples [from, to): whole carrier cycles.
int Cycles(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int cycles = 0;
  for (std::size_t n = from + 1; n < to; ++n) cycles += samples[n - 1] < 0 && samples[n] >= 0;
  return cycles;
}

// Every code's carrier, as a sine and as its square sub-harmonic: the
// frequency asked for, the station's reduced level during a pulse, and
// nothing at all while the carrier is off.
TEST(CarrierSignal, EachCodesCarrierDropsToItsReducedLevelAndToNothingWhenOff) {
  const struct {
    const char* what;
    CodeCarrier carrier;
  } cases[] = {
      {"DCF77", kDcf77Carrier},
      {"MSF", kMsfCarrier},
      {"WWVB", kWwvbCarrier},
      {"JJY", kJjyCarrier},
      {"JJY Kyushu", {kJjyKyushuCarrierHz, kJjyCarrier.reduced_amplitude}},
      {"DCF77 square", {15500, kDcf77Carrier.reduced_amplitude}},
      {"WWVB square", {20000, kWwvbCarrier.reduced_amplitude}},
      {"JJY square", {13333, kJjyCarrier.reduced_amplitude}},
  };
  for (const auto& c : cases) {
    const CarrierFormat format = CarrierFormatFor(c.carrier);
    const int per_ms = format.sample_rate / 1000;
    CarrierSignal signal(format);
    signal.SetLevel(200 * per_ms, CarrierLevel::kReduced);
    signal.SetLevel(500 * per_ms, CarrierLevel::kOff);
    signal.SetLevel(700 * per_ms, CarrierLevel::kFull);
    const auto samples = Rendered(signal, static_cast<std::size_t>(format.sample_rate));
    EnvelopeDetector detector(format.sample_rate);
    detector.Feed(samples);

    // 200 ms of full carrier hold a fifth of a second's cycles.
    EXPECT_NEAR(Cycles(samples, 0, 200 * per_ms), c.carrier.frequency_hz / 5, 1) << c.what;
    const double full = detector.LevelAt(100);
    EXPECT_GT(full, 0.5 * kFullAmplitude * 32767) << c.what;
    EXPECT_NEAR(detector.LevelAt(900) / full, 1.0, 0.002) << c.what;
    for (std::size_t ms : {201, 350, 498}) {
      EXPECT_NEAR(detector.LevelAt(ms) / full, c.carrier.reduced_amplitude, 0.002)
          << c.what << " at " << ms << " ms";
    }
    for (std::size_t ms : {501, 600, 698}) {
      EXPECT_LT(detector.LevelAt(ms), 1.0) << c.what << " at " << ms << " ms";
    }
  }
}

// Pulses at known samples come back from the envelope at those samples, with
// the full carrier 1/0.15 of the reduced one, for the sine and the square.
TEST(CarrierSignal, PulsesDropTheCarrierTo15PercentAtTheirSamples) {
  for (int hz : {77500, 15500}) {
    const CarrierFormat format = Dcf77At(hz);
    const int rate = format.sample_rate;
    CarrierSignal signal(format);
    // Pulses of 100 and 200 ms, one second apart, starting off the millisecond grid.
    const std::int64_t starts[] = {rate / 2 + 37, 3 * rate / 2 + 101};
    const std::int64_t widths[] = {rate / 10, rate / 5};
    for (int i = 0; i < 2; ++i) {
      signal.SetLevel(starts[i], CarrierLevel::kReduced);
      signal.SetLevel(starts[i] + widths[i], CarrierLevel::kFull);
    }
    EnvelopeDetector detector(rate);
    detector.Feed(Rendered(signal, 2 * rate));

    const auto edges = detector.Edges();
    ASSERT_EQ(edges.size(), 4u) << hz;
    // The detector weighs power, not amplitude, which puts its edges up to a
    // quarter ramp off the amplitude's middle.
    const double slack = 20 + 0.25 * signal.ramp_samples() * 1e6 / rate;
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(edges[2 * i].rising);
      EXPECT_TRUE(edges[2 * i + 1].rising);
      EXPECT_NEAR(edges[2 * i].micros, starts[i] * 1e6 / rate, slack) << hz;
      EXPECT_NEAR(edges[2 * i + 1].micros, (starts[i] + widths[i]) * 1e6 / rate, slack) << hz;
    }
    EXPECT_NEAR(detector.High() / detector.Low(), 1 / kReduced, 0.1 / kReduced);
    const double full_rms = kFullAmplitude * 32767 / (hz == 77500 ? std::sqrt(2.0) : 1.0);
    EXPECT_NEAR(detector.High(), full_rms, 0.01 * full_rms) << hz;
  }
}

// A square wave's magnitude is the envelope itself: it falls smoothly over
// the ramp, through the middle at the edge's sample, without a step.
TEST(CarrierSignal, RampsAreSmoothAndCentredOnTheEdge) {
  const CarrierFormat format = Dcf77At(15500);
  CarrierSignal signal(format);
  const int ramp = signal.ramp_samples();
  EXPECT_NEAR(ramp, kRampCycles * 48000.0 / 15500, 1);
  const std::int64_t edge = 1000;
  signal.SetLevel(edge, CarrierLevel::kReduced);
  const auto samples = Rendered(signal, 2000);
  const double full = kFullAmplitude * 32767;
  auto level = [&](std::int64_t n) { return std::abs(samples[n]) / full; };

  EXPECT_NEAR(level(edge - ramp / 2 - 1), 1.0, 1e-3);
  EXPECT_NEAR(level(edge + ramp / 2 + 1), kReduced, 1e-3);
  EXPECT_NEAR(level(edge), (1 + kReduced) / 2, 1e-3);
  for (std::int64_t n = edge - ramp; n < edge + ramp; ++n) {
    EXPECT_LE(level(n + 1), level(n) + 1e-4) << n;        // falls, never rises back
    EXPECT_LT(level(n) - level(n + 1), 2.0 / ramp) << n;  // no step
  }
}

TEST(CarrierSignal, AChangeWithinARampLeavesFromWhereTheEnvelopeStands) {
  CarrierSignal signal(Dcf77At(15500));
  const int ramp = signal.ramp_samples();
  signal.SetLevel(500, CarrierLevel::kReduced);
  signal.SetLevel(500 + ramp / 4, CarrierLevel::kFull);  // back up before the fall is done
  const auto samples = Rendered(signal, 1000);
  const double full = kFullAmplitude * 32767;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    const double step = std::abs(std::abs(samples[n]) - std::abs(samples[n - 1])) / full;
    EXPECT_LT(step, 2.0 / ramp) << n;
  }
  EXPECT_NEAR(std::abs(samples[999]) / full, 1.0, 1e-3);
}

// The stream is one signal however it is cut into renders: the phase and the
// ramps carry over, also where a change falls on a boundary.
TEST(CarrierSignal, RenderingInPiecesGivesTheSameStream) {
  const CarrierFormat format = CarrierFormatFor(kDcf77Carrier);
  CarrierSignal whole(format);
  CarrierSignal pieces(format);
  for (CarrierSignal* s : {&whole, &pieces}) {
    s->SetLevel(1000, CarrierLevel::kReduced);
    s->SetLevel(3001, CarrierLevel::kFull);
    s->SetPhase(1000, true);  // DCF77's chips from sample 39 400 on
  }
  const auto expected = Rendered(whole, 50000);
  std::vector<std::int16_t> got;
  for (std::size_t size : {1u, 7u, 992u, 5u, 2000u, 1995u, 45000u}) {
    const auto piece = Rendered(pieces, size);
    got.insert(got.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(pieces.next_sample(), 50000);
}

// WWVB's PM: the carrier exactly inverted from the first half-cycle start
// at or after 100 ms into a second keying a 1 until 100 ms into the next,
// the wave going on from its last value by no more than the carrier's own
// steps; a second keying 0 leaves it as it is.
TEST(CarrierSignal, WwvbsInversionBeginsWithAHalfCycleATenthIntoItsSecond) {
  for (const int hz : {60000, 20000}) {  // the sine at 192 kHz, the 48 kHz square
    SCOPED_TRACE(hz);
    const CodeCarrier carrier{hz, kWwvbCarrier.reduced_amplitude, CarrierPhase::kInverted};
    CarrierSignal keyed(CarrierFormatFor(carrier));
    CarrierSignal plain(CarrierFormatFor({hz, kWwvbCarrier.reduced_amplitude}));
    const int rate = keyed.format().sample_rate;
    const std::int64_t second = rate / 2;
    keyed.SetPhase(second, true);
    keyed.SetPhase(second + rate, false);
    keyed.SetPhase(second + 2 * rate, true);  // a last second: its inversion ends alone
    const auto k = Rendered(keyed, static_cast<std::size_t>(4 * rate));
    const auto p = Rendered(plain, static_cast<std::size_t>(4 * rate));
    std::vector<std::int64_t> changes;  // where keyed turns from p to -p or back
    bool inverted = false;
    int max_step = 0;
    for (std::size_t n = 1; n < k.size(); ++n)
      max_step = std::max(max_step, std::abs(p[n] - p[n - 1]));
    for (std::size_t n = 0; n < k.size(); ++n) {
      if (p[n] == 0) continue;  // either
      const bool now = k[n] == -p[n];
      ASSERT_TRUE(now || k[n] == p[n]) << n;
      if (now != inverted) changes.push_back(static_cast<std::int64_t>(n));
      inverted = now;
      if (n > 0) {
        EXPECT_LE(std::abs(k[n] - k[n - 1]), max_step) << n;
      }
    }
    const std::int64_t tenth = rate / 10;
    const std::int64_t half_cycle = rate / hz / 2 + 2;  // samples
    ASSERT_EQ(changes.size(), 4u);
    const std::int64_t due[] = {second + tenth, second + rate + tenth, second + 2 * rate + tenth,
                                second + 3 * rate + tenth};
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(changes[i], due[i]) << i;
      EXPECT_LE(changes[i], due[i] + half_cycle) << i;
    }
  }
}

// DCF77's chips shift the sine's phase and leave the square as it is, which
// cannot carry them.
TEST(CarrierSignal, Dcf77sChipsShiftTheSineAloneAndOnlyInTheirWindow) {
  for (const int hz : {77500, 15500}) {
    SCOPED_TRACE(hz);
    CarrierSignal keyed(CarrierFormatFor({hz, kReduced, CarrierPhase::kChips}));
    CarrierSignal plain(CarrierFormatFor({hz, kReduced}));
    const int rate = keyed.format().sample_rate;
    keyed.SetPhase(0, false);
    const auto k = Rendered(keyed, static_cast<std::size_t>(rate));
    const auto p = Rendered(plain, static_cast<std::size_t>(rate));
    const std::int64_t start = rate / 5;                   // 200 ms
    const std::int64_t end = rate * 992'774LL / 1000'000;  // 992.774 ms
    std::int64_t differ = 0;
    for (std::int64_t n = 0; n < rate; ++n) {
      if (n < start - 1 || n > end + 1) {
        EXPECT_EQ(k[n], p[n]) << n;
      }
      differ += k[n] != p[n];
    }
    if (hz == 15500) {
      EXPECT_EQ(differ, 0);
    } else {
      EXPECT_GT(differ, (end - start) / 2);
    }
  }
}

}  // namespace
}  // namespace minutemark
