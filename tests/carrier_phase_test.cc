// The decoder's reading of a carrier's phase: WWVB's frames checked by their
// fixed bits (the sync word, or the six-minute symbol's sequence and timing
// word) and their sign told by them; DCF77's chips; and the phase read from
// a carrier whose frequency drifts, fades and drops out, as I/Q made here.
#include "decode/carrier_phase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "decode/code_reader.h"
#include "decode/phase_reading.h"
#include "tests/support/phase_demod.h"

namespace minutemark::decode {
namespace {

// NIST's example minute, 2012-07-04 17:30 UTC.
const std::string kTimeFrame = "001110110100010010000011001000011000110000110100000110110110";
// Six-minute symbol #2, sent from 2026-07-01 00:10 UTC, as published.
const std::string kSymbol =
    "111111001101101010100010010011001111000111011101011110100101"
    "100101001110010001100010111000010000110100000111110110000001"
    "010110111010001110101100101100110111000110000101101001110100"
    "101010000101110001011010110110111111110000001001001001011010"
    "100000011011111000001011000010000111010001100010011100101001"
    "101001011110101110111000111100110010010001010101101100111111";

MinuteRead MinuteAt(int hour, int minute) {
  MinuteRead r;
  r.time_known = true;
  r.utc = true;
  r.hour = hour;
  r.minute = minute;
  return r;
}

std::string Inverted(std::string bits) {
  for (char& c : bits) c = c == '0' ? '1' : c == '1' ? '0' : c;
  return bits;
}

std::string With(std::string bits, std::size_t at, char bit) { return bits.replace(at, 1, 1, bit); }

std::string Flipped(const std::string& bits, std::size_t at) {
  return With(bits, at, bits[at] == '0' ? '1' : '0');
}

TEST(WwvbPhaseFrames, AreCheckedAndSignedByTheirFixedBits) {
  const struct {
    const char* what;
    int minute;
    std::string bits;
    int sign;
    const char* fault;  // the first, or "" for none
  } cases[] = {
      {"time frame", 30, kTimeFrame, 1, ""},
      {"time frame inverted", 30, Inverted(kTimeFrame), -1, "phase sync word"},
      {"a sync bit flipped", 30, Flipped(kTimeFrame, 4), 1,
       "phase sync word 0011001101000 is not 0011101101000"},
      {"second 59 flipped", 30, Flipped(kTimeFrame, 59), 1, "second 59: phase bit not 0"},
      {"unread seconds", 30, With(With(kTimeFrame, 3, '?'), 59, '?'), 1, ""},
      {"symbol minute 1", 10, kSymbol.substr(0, 60), 1, ""},
      {"symbol minute 2", 41, kSymbol.substr(60, 60), 1, ""},
      {"symbol minute 3", 12, kSymbol.substr(120, 60), 1, ""},
      {"symbol minute 4", 43, kSymbol.substr(180, 60), 1, ""},
      {"symbol minute 5", 14, kSymbol.substr(240, 60), 1, ""},
      {"symbol minute 6", 45, kSymbol.substr(300, 60), 1, ""},
      {"symbol inverted", 14, Inverted(kSymbol.substr(240, 60)), -1,
       "second 7: phase bit does not fit"},
      {"timing word bit flipped", 12, Flipped(kSymbol.substr(120, 60), 30), 1,
       "second 30: phase bit does not fit the six-minute symbol"},
      {"sequence bit flipped", 11, Flipped(kSymbol.substr(60, 60), 40), 1,
       "second 40: phase bit does not fit the six-minute symbol"},
      // Past the six minutes, the symbol's first minute is a time frame gone wrong.
      {"a time frame at :16", 16, kSymbol.substr(0, 60), -1, "phase sync word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MinuteRead read = MinuteAt(17, c.minute);
    EXPECT_EQ(kWwvbReader.phase_sign(c.bits, read), c.sign);
    kWwvbReader.check_phase(c.bits, "", read);
    if (*c.fault == '\0') {
      EXPECT_TRUE(read.faults.empty()) << read.faults.front();
    } else {
      ASSERT_FALSE(read.faults.empty());
      EXPECT_EQ(read.faults.front().rfind(c.fault, 0), 0u) << read.faults.front();
    }
  }
}

TEST(Dcf77Chips, AreThePublishedSequence) {
  const std::vector<bool>& chips = Dcf77Chips();
  ASSERT_EQ(chips.size(), 512u);
  const unsigned char kFirst[] = {0x04, 0x61, 0x39, 0x56, 0x1B, 0xD3, 0x72, 0x28};
  for (int k = 0; k < 64; ++k) EXPECT_EQ(chips[k], ((kFirst[k / 8] >> (7 - k % 8)) & 1) != 0) << k;
  const std::array<bool, 512> galois = testing::PhaseDemodulator::Dcf77Chips();
  for (int k = 0; k < 512; ++k) EXPECT_EQ(chips[k], galois[k]) << k;
}

// Four minutes of a carrier as I/Q a millisecond: its frequency drifting
// from 6 Hz low to 6 Hz high against the one it is mixed with (a recorder's
// clock 100 ppm off and warming), fading by 10 dB twice a minute, a little
// noise, and gone in seconds 100-102; each second reduced for its first
// 200 ms and keyed with a pseudo-random bit.
struct Recording {
  std::vector<std::complex<float>> iq;
  std::vector<GridSecond> seconds;
  std::string bits;
};

Recording MadeRecording(PhaseKeying keying, bool keyed) {
  constexpr int kSeconds = 240;
  constexpr double kStartMs = 500.3;  // of second 0
  Recording r;
  std::uint32_t random = 7;
  auto next = [&] { return (random = random * 1103515245 + 12345) >> 16; };
  for (int s = 0; s < kSeconds; ++s) {
    r.bits += next() % 2 ? '1' : '0';
    r.seconds.push_back(
        {static_cast<std::int64_t>((kStartMs + 1000.0 * s) * 1000), 1000, true, false, {{0, 200}}});
  }
  const std::array<bool, 512> chips = testing::PhaseDemodulator::Dcf77Chips();
  const double total_ms = kStartMs + 1000.0 * kSeconds + 500;
  double phase = 0;
  for (int ms = 0; ms < static_cast<int>(total_ms); ++ms) {
    const double t = ms + 0.5;
    const double hz = -6 + 12 * t / total_ms;
    phase += 2 * std::numbers::pi * hz / 1000;
    const int s = static_cast<int>(std::floor((t - kStartMs) / 1000));
    const double into = t - kStartMs - 1000.0 * s;  // ms into second s
    double amplitude = std::pow(10, -0.5 * (1 - std::cos(2 * std::numbers::pi * t / 30'000)) / 2);
    if (s >= 0 && s < kSeconds && into < 200) amplitude *= 0.15;
    if (s >= 100 && s <= 102) amplitude = 0.002;
    std::complex<double> keying_term = 1;
    if (keyed && keying == PhaseKeying::kInverted) {
      // Bit s from 100 ms into second s to 100 ms into the next.
      const int bit_second = into >= 100 ? s : s - 1;
      if (bit_second >= 0 && bit_second < kSeconds && r.bits[bit_second] == '1') keying_term = -1;
    } else if (keyed && s >= 0 && s < kSeconds) {
      // The chips' mean over the millisecond, from 64 points of it.
      keying_term = 0;
      for (int p = 0; p < 64; ++p) {
        const double cycle = (into - 0.5 + (p + 0.5) / 64) * 77.5;
        const int chip = static_cast<int>(std::floor((cycle - 15500) / 120));
        const bool flipped = r.bits[s] == '1';
        const double deviation =
            chip >= 0 && chip < 512 ? ((chips[chip] != flipped) ? -15.6 : 15.6) : 0;
        keying_term += std::polar(1.0 / 64, deviation * std::numbers::pi / 180);
      }
    }
    const std::complex<double> noise(0.02 * (next() % 100 - 49.5) / 50,
                                     0.02 * (next() % 100 - 49.5) / 50);
    r.iq.push_back(std::complex<float>(amplitude * keying_term * std::polar(1.0, phase) + noise));
  }
  return r;
}

TEST(ReadCarrierPhase, FollowsADriftingCarrierAndSaysWhatItCouldNotRead) {
  for (PhaseKeying keying : {PhaseKeying::kInverted, PhaseKeying::kChips}) {
    SCOPED_TRACE(keying == PhaseKeying::kInverted ? "inversions" : "chips");
    const Recording r = MadeRecording(keying, true);
    const CarrierPhaseReading read = ReadCarrierPhase(r.iq, keying, r.seconds);
    ASSERT_EQ(read.symbols.size(), r.bits.size());
    EXPECT_EQ(read.sign_open, keying == PhaseKeying::kInverted);
    // Inverted as a whole is as good where the sign is open.
    const bool flipped = read.sign_open && read.symbols[0] != r.bits[0];
    std::string want = flipped ? Inverted(r.bits) : r.bits;
    want.replace(100, 3, "???");
    EXPECT_EQ(read.symbols, want);
    if (keying == PhaseKeying::kChips) {
      EXPECT_NEAR(read.deviation, 15.6, 0.5);
    }
    EXPECT_NEAR(read.offset_hz, 0, 0.5);  // the mean of the drift
  }
}

TEST(ReadCarrierPhase, FindsNoPhaseOnACarrierNotKeyed) {
  for (PhaseKeying keying : {PhaseKeying::kInverted, PhaseKeying::kChips}) {
    const Recording r = MadeRecording(keying, false);
    EXPECT_EQ(ReadCarrierPhase(r.iq, keying, r.seconds).symbols, "");
  }
}

// A DCF77 carrier through an alias or a lower sideband: its steps the other
// way round, which its amplitude bits tell.
TEST(ReadPhase, ReadsAMirroredCarrierTheOtherWayRound) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    Recording r = MadeRecording(PhaseKeying::kChips, true);
    LevelTrack track;
    for (std::complex<float> c : r.iq) track.carrier.push_back(mirrored ? std::conj(c) : c);
    Decoding d;
    d.reader = &kDcf77Reader;
    d.seconds = r.seconds;
    for (std::size_t first = 0; first < r.bits.size(); first += 60) {
      d.minutes.push_back({r.seconds[first].start_micros, first, r.bits.substr(first, 60), {}});
    }
    ReadPhase(track, d);
    EXPECT_EQ(d.phase_note.find("the other way round") != std::string::npos, mirrored);
    std::string want = r.bits;
    want.replace(100, 3, "???");
    for (const DecodedMinute& m : d.minutes) {
      ASSERT_FALSE(m.read.fields.empty());
      EXPECT_EQ(m.read.fields.back().value, want.substr(m.first_second, 60));
      for (const std::string& fault : m.read.faults)
        EXPECT_NE(fault.find("not read"), std::string::npos) << fault;
    }
    EXPECT_EQ(d.ok_minutes, 3);  // the minute of the outage says its seconds
  }
}

}  // namespace
}  // namespace minutemark::decode
