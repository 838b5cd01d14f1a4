#include "platform/linux/ports/audio_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "encoder/wwvb_encoder.h"
#include "platform/linux/ports/audio_stream.h"
#include "tests/support/carrier_envelope.h"
#include "tests/support/phase_demod.h"
#include "tests/support/sim_helpers.h"
#include "virtual_sound_card.h"

namespace minutemark {
namespace {

using testing::CardState;
using ::testing::ElementsAre;
using testing::EnvelopeDetector;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::VirtualCard;

constexpr int kRate = 192000;

// The port writes of a minute of the whole program.
std::vector<SimulatedMachine::PortEvent> AMinuteOfWrites() {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
  machine.RunUntil(testing::At(2024, 12, 21, 17, 22, 59));
  return machine.port_log();
}

struct Played {
  double error;    // tape time of the edge less the frame playing at its write
  double spacing;  // from the last edge, less the writes' spacing on the program clock
};

// Plays a minute of writes on a virtual card, the program's clock running
// `speed` times as fast as the card's, with a noisy delay if asked. Returns,
// per write, where its edge landed.
std::vector<Played> PlayAMinute(double speed, std::int64_t delay_noise, CardState& state,
                                std::int64_t* lead = nullptr) {
  static const auto writes = AMinuteOfWrites();
  state.delay_noise = delay_noise;
  auto card = std::make_unique<VirtualCard>(state);
  VirtualCard& played = *card;
  AudioStream stream(std::move(card), "hw:0", CarrierFormatFor(kDcf77Carrier),
                     [&state] { return state.now; });
  if (lead != nullptr) *lead = stream.lead_frames();
  auto run_to = [&](std::int64_t t) {
    state.wait_limit = t;
    while (state.now < t) ASSERT_EQ(stream.Pump(), 0);
  };
  std::vector<double> expected;  // tape micros of each edge
  for (const auto& w : writes) {
    const auto at = 1'000'000 + static_cast<std::int64_t>((w.micros - writes[0].micros) / speed);
    run_to(at);
    stream.Queue(CarrierLevelOf(w.value), w.micros);
    expected.push_back((played.PlayedAt(at) + stream.lead_frames()) * 1e6 / kRate);
  }
  run_to(state.now + 1'500'000);

  EnvelopeDetector detector(kRate);
  detector.Feed(state.tape);
  const auto edges = detector.Edges();
  EXPECT_EQ(edges.size(), writes.size());
  std::vector<Played> result;
  for (std::size_t i = 0; i < std::min(edges.size(), writes.size()); ++i) {
    EXPECT_EQ(edges[i].rising, writes[i].value == 3) << i;
    const double spacing = i == 0
                               ? 0
                               : (edges[i].micros - edges[i - 1].micros) -
                                     static_cast<double>(writes[i].micros - writes[i - 1].micros);
    result.push_back({edges[i].micros - expected[i], spacing});
  }
  return result;
}

double Worst(const std::vector<Played>& played, double Played::*field, std::size_t from = 0) {
  double worst = 0;
  for (std::size_t i = from; i < played.size(); ++i) {
    worst = std::max(worst, std::abs(played[i].*field));
  }
  return worst;
}

TEST(AudioTimeline, FollowsTheProgramClockBetweenMeasurementsAndNeverWritesIntoTheQueue) {
  AudioTimeline timeline(kRate, 1000, 96, 3840);
  struct Step {
    std::int64_t micros, playing, first_free, frame;
  };
  const Step steps[] = {
      {0, 500, 0, 1500},                  // the first edge: a lead after the frame playing
      {100'000, 19'700 + 50, 0, 20'700},  // small noise: the program clock rules
      {1'000'000, 192'500 - 60, 0, 193'500},
      {1'100'000, 211'700, 215'000, 215'000},  // the frame is queued already: the first free
      {3'000'000, 700'000, 0, 701'000},        // far off (a stepped clock): anchored anew
      {3'100'000, 719'200, 0, 720'200},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(timeline.FrameFor(s.micros, s.playing, s.first_free), s.frame) << s.micros;
  }
  EXPECT_EQ(timeline.jumps(), 3);
  EXPECT_EQ(timeline.slews(), 0);
}

// Each edge lands the stream's lead after the frame the card played at its
// write, and between edges the program's clock rules.
TEST(AudioStream, EdgesLandAFixedLeadAfterTheirWriteAndKeepTheProgramsSpacing) {
  CardState state;
  std::int64_t lead = 0;
  const auto played = PlayAMinute(1.0, 0, state, &lead);
  EXPECT_THAT(state.calls, ElementsAre("open hw:0", "configure stereo", "sizes", "close"));
  // The lead: more than the buffer and a period, a few tens of milliseconds.
  EXPECT_GT(lead, state.buffer + state.period);
  EXPECT_LT(lead * 1000 / kRate, 80);
  EXPECT_LT(Worst(played, &Played::error), 50.0);
  EXPECT_LT(Worst(played, &Played::spacing), 20.0);
  EXPECT_EQ(state.recovered, 0);
  RecordProperty("lead ms; worst edge, spacing error us",
                 std::to_string(lead * 1000.0 / kRate) + "; " +
                     std::to_string(Worst(played, &Played::error)) + ", " +
                     std::to_string(Worst(played, &Played::spacing)));
}

// The card's clock drifts from the program's, or its play position is
// measured with noise: the anchor follows within a millisecond and moves
// only by small steps, so pulses keep their lengths.
TEST(AudioStream, DriftAndNoisyDelaysMoveTheEdgesByNoMoreThanAMillisecond) {
  struct Case {
    const char* what;
    double speed;
    std::int64_t noise;  // frames
  };
  const Case cases[] = {
      {"program clock 100 ppm fast", 1.0001, 0},
      {"program clock 100 ppm slow", 0.9999, 0},
      {"delay off by up to 2 ms", 1.0, 2 * kRate / 1000},
  };
  for (const Case& c : cases) {
    CardState state;
    const auto played = PlayAMinute(c.speed, c.noise, state);
    EXPECT_LT(Worst(played, &Played::error), 1000.0 + c.noise * 1e6 / kRate) << c.what;
    EXPECT_LT(Worst(played, &Played::spacing), 1200.0) << c.what;
    RecordProperty(std::string(c.what) + ": worst edge, spacing error us",
                   std::to_string(Worst(played, &Played::error)) + ", " +
                       std::to_string(Worst(played, &Played::spacing)));
  }
}

// A program clock running five times as fast cannot be played in real time:
// every edge then lands after its own write, the lead later.
TEST(AudioStream, AFastProgramClockGivesEdgesAtTheirWrites) {
  CardState state;
  const auto played = PlayAMinute(5.0, 0, state);
  EXPECT_LT(Worst(played, &Played::error), 50.0);
}

// A second's phase symbol, queued with its first edge, is placed on the
// same frame: WWVB's inversion follows 100 ms after the edge the card plays.
TEST(AudioStream, APhaseSecondLandsOnTheFrameOfItsEdge) {
  CardState state;
  AudioStream stream(std::make_unique<VirtualCard>(state), "hw:0", CarrierFormatFor(kWwvbCarrier),
                     [&state] { return state.now; });
  auto run_to = [&](std::int64_t t) {
    state.wait_limit = t;
    while (state.now < t) ASSERT_EQ(stream.Pump(), 0);
  };
  run_to(1'000'000);
  const std::int64_t second = 5'000'000;  // any program time
  stream.QueuePhase(true, second);
  stream.Queue(CarrierLevel::kReduced, second);
  run_to(1'500'000);
  stream.Queue(CarrierLevel::kFull, second + 500'000);
  run_to(3'000'000);

  EnvelopeDetector detector(kRate);
  detector.Feed(state.tape);
  const auto edges = detector.Edges();
  ASSERT_EQ(edges.size(), 2u);
  const std::int64_t edge = std::llround(edges[0].micros * kRate / 1e6);
  const testing::PhaseDemodulator demod(state.tape, kRate, 60000, edge);
  EXPECT_TRUE(demod.WwvbBit(edge));
  EXPECT_NEAR(demod.WwvbFlipSeconds(edge, true), 0.100, 0.001);
}

TEST(AudioStream, AnUnderrunIsRecoveredAndTheEdgesFollowTheRestartedCard) {
  CardState state;
  auto card = std::make_unique<VirtualCard>(state);
  VirtualCard& played = *card;
  AudioStream stream(std::move(card), "default", CarrierFormatFor(kDcf77Carrier),
                     [&state] { return state.now; });
  auto run_to = [&](std::int64_t t) {
    state.wait_limit = t;
    while (state.now < t) ASSERT_EQ(stream.Pump(), 0);
  };
  run_to(500'000);
  state.now += 300'000;  // the feeder was held up: the card ran dry
  run_to(1'000'000);
  EXPECT_EQ(state.recovered, 1);
  stream.Queue(CarrierLevel::kReduced, 5'000'000);
  const double expected = (played.PlayedAt(state.now) + stream.lead_frames()) * 1e6 / kRate;
  run_to(1'500'000);
  EnvelopeDetector detector(kRate);
  detector.Feed(state.tape);
  const auto edges = detector.Edges();
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_NEAR(edges[0].micros, expected, 50);
}

// ALSA's null PCM takes every frame at once: the stream then keeps to the
// steady clock, a buffer ahead at most, instead of rendering without pause.
TEST(AudioStream, ADeviceWithoutAClockIsFedAtTheRateOfTheSteadyClock) {
  CardState state;
  state.clockless = true;
  AudioStream stream(std::make_unique<VirtualCard>(state), "null", CarrierFormatFor(kDcf77Carrier),
                     [&state] { return state.now; });
  const auto bound = [&](std::int64_t micros) {  // the frames allowed by then: 2 % over
    return state.buffer + 3 * state.period + micros * (kRate + kRate / 50) / 1'000'000;
  };
  for (const std::int64_t now : {0, 1'000'000, 1'000'000, 3'500'000}) {
    state.now = now;
    for (int turn = 0; turn < 2000; ++turn) ASSERT_EQ(stream.Pump(), 0);
    const auto written = static_cast<std::int64_t>(state.tape.size());
    EXPECT_LE(written, bound(now)) << now;
    EXPECT_GE(written, now * kRate / 1'000'000) << now;
    EXPECT_GT(stream.ahead_micros(), 0) << now;
  }
}

TEST(AudioStream, SetupFailuresAreOneLineWithTheReasonAndTheWayOut) {
  struct Case {
    std::map<std::string, int> failures;
    std::string start, way_out;
  };
  const Case cases[] = {
      {{{"open", -ENOENT}}, "sound device hw:5: No such file or directory; ", "aplay -L"},
      {{{"open", -EACCES}}, "sound device hw:5: Permission denied; ", "group audio"},
      {{{"open", -EBUSY}}, "sound device hw:5: Device or resource busy; ", "another program"},
      {{{"configure stereo", -EINVAL}, {"configure mono", -EINVAL}},
       "sound device hw:5: Invalid argument; it cannot play 192000 Hz",
       "or use --carrier 15500 for 48000 Hz"},
      {{{"sizes", -EIO}}, "sound device hw:5: Input/output error; ", "no usable buffer"},
  };
  for (const Case& c : cases) {
    CardState state;
    state.failures = c.failures;
    try {
      AudioStream stream(std::make_unique<VirtualCard>(state), "hw:5",
                         CarrierFormatFor(kDcf77Carrier), [] { return 0; });
      ADD_FAILURE() << c.start;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), StartsWith(c.start));
      EXPECT_THAT(e.what(), HasSubstr(c.way_out));
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
    EXPECT_EQ(state.calls.back(), "close");
  }
}

TEST(AudioStream, AMonoCardGetsMonoFrames) {
  CardState state;
  state.failures = {{"configure stereo", -EINVAL}};
  AudioStream stream(std::make_unique<VirtualCard>(state), "hw:0",
                     CarrierFormatFor({15500, kDcf77Carrier.reduced_amplitude}),
                     [&state] { return state.now; });
  EXPECT_EQ(state.channels, 1u);
  EXPECT_EQ(state.rate, 48000u);
  ASSERT_EQ(stream.Pump(), 0);
  EXPECT_EQ(state.tape.size(), static_cast<std::size_t>(state.period));
}

// A filter sees every sample once, in order, before the card plays it, and
// learns the frame of each edge: here it silences everything from 100 ms
// after the second edge on the program clock.
TEST(AudioStream, ASampleFilterChangesWhatThePlayedEdgesAreAnchoredTo) {
  struct Silencer final : SampleFilter {
    std::vector<std::pair<std::int64_t, std::int64_t>> anchors;
    std::int64_t next = 0;  // the next sample Apply must see
    bool in_order = true;
    void Anchor(std::int64_t sample, std::int64_t micros) override {
      anchors.push_back({sample, micros});
    }
    void Apply(std::span<std::int16_t> samples, std::int64_t first) override {
      in_order &= first == next;
      next = first + static_cast<std::int64_t>(samples.size());
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::int64_t n = first + static_cast<std::int64_t>(i);
        if (anchors.size() >= 2 && n >= anchors[1].first + kRate / 10) samples[i] = 0;
      }
    }
  };
  CardState state;
  Silencer silencer;
  AudioStream stream(
      std::make_unique<VirtualCard>(state), "hw:0", CarrierFormatFor(kDcf77Carrier),
      [&state] { return state.now; }, &silencer);
  auto run_to = [&](std::int64_t t) {
    state.wait_limit = t;
    while (state.now < t) ASSERT_EQ(stream.Pump(), 0);
  };
  run_to(200'000);
  stream.Queue(CarrierLevel::kReduced, 5'000'000);
  run_to(300'000);
  stream.Queue(CarrierLevel::kFull, 5'100'000);
  run_to(800'000);
  ASSERT_EQ(silencer.anchors.size(), 2u);
  EXPECT_TRUE(silencer.in_order);
  EXPECT_EQ(silencer.anchors[0].second, 5'000'000);
  // 100 ms of the program's clock apart, as the pulse on the card.
  EXPECT_EQ(silencer.anchors[1].first - silencer.anchors[0].first, kRate / 10);
  EnvelopeDetector detector(kRate);
  detector.Feed(state.tape);
  const auto edges = detector.Edges();
  ASSERT_EQ(edges.size(), 3u);  // the pulse, then the silence
  EXPECT_NEAR(edges[0].micros, silencer.anchors[0].first * 1e6 / kRate, 50);
  EXPECT_NEAR(edges[2].micros - edges[1].micros, 100'000, 1000);
  EXPECT_EQ(state.tape.back(), 0);
}

// The feeder thread: a device that fails for good stops the stream, and the
// next write says so; the end stops the sound at once.
TEST(AudioOutput, ADeviceLostWhilePlayingIsASystemErrorAtTheNextWrite) {
  CardState state;
  state.failures = {{"write", -ENODEV}};
  std::int64_t now = 0;
  {
    AudioOutput output(std::make_unique<VirtualCard>(state), "hw:1",
                       CarrierFormatFor(kDcf77Carrier), [&now] { return now; });
    bool failed = false;
    for (int tries = 0; tries < 2000 && !failed; ++tries) {
      try {
        output.Write(0x378, 3, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } catch (const std::system_error& e) {
        failed = true;
        EXPECT_EQ(e.code().value(), ENODEV);
        EXPECT_THAT(e.what(), StartsWith("sound device hw:1: "));
      }
    }
    EXPECT_TRUE(failed);
  }
  EXPECT_THAT(state.calls, ElementsAre("open hw:1", "configure stereo", "sizes", "drop", "close"));
}

}  // namespace
}  // namespace minutemark
