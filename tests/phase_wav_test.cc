// The real binary's WAVs of WWVB and DCF77 read back by the tests' own
// phase demodulator: the phase bits of known minutes as published, the
// timing of WWVB's inversion and DCF77's deviation and window as measured,
// and the amplitude alone unchanged to the byte with --phase off.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/phase_demod.h"
#include "tests/support/run_binary.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_reader.h"

namespace minutemark {
namespace {

using testing::BitText;
using testing::PhaseDemodulator;

// A fast run of one minute from `start` in `zone`, 3 s before the minute:
// the WAV's first 2 s are the plain carrier.
std::string RunWav(const TempDir& dir, const std::string& code, const std::string& start,
                   const std::string& extra, const std::string& zone) {
  const std::string wav = dir.path() + "/" + code + ".wav";
  const std::string command = "TZ='" + zone + "' '" MINUTEMARK_BINARY "' --no-screen -q --fast" +
                              " --code " + code + " --output wav:" + wav + " --start '" + start +
                              "' --minutes 1 " + extra + " </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return wav;
}

PhaseDemodulator Demodulate(const std::string& wav, double carrier_hz) {
  const testing::WavFile file = testing::ReadWav(wav);
  EXPECT_EQ(file.problem, "");
  const std::int64_t samples = file.data_bytes / 2;
  return PhaseDemodulator(testing::WavSamples(wav, 0, static_cast<std::size_t>(samples)), file.rate,
                          carrier_hz, file.rate);
}

// WWVB's summer-time bits follow the zone sent: the station's own.
constexpr const char* kDenver = "America/Denver";

// The worked examples: the PM bits of the minute as the station sends it.
struct WwvbExample {
  const char* start;  // 3 s before the minute, in Denver
  const char* extra;
  const char* bits;
};

TEST(WwvbPhaseWav, KnownMinutesReadBackBitForBitWithFlipsAtTheTenthSecond) {
  const WwvbExample examples[] = {
      // NIST's example minute, DST in effect.
      {"2012-07-04 11:29:57", "", "001110110100010010000011001000011000110000110100000110110110"},
      // DST starts today.
      {"2026-03-07 19:59:57", "", "001110110100010010000110100100001000001000101001001100110110"},
      // The leap minute of 2016: 61 bits.
      {"2016-12-31 16:58:57", "--leap-second 2016-12-31",
       "0011101101000101110101000100000111001100011111111000101101100"},
      // No leap second at the end of 2026.
      {"2026-12-31 16:58:57", "", "001110110100001001010110110000101100011001111110100000110110"},
      // The first minute of six-minute symbol #2, at 00:10, and of #70 at 17:10.
      {"2026-06-30 18:09:57", "", "111111001101101010100010010011001111000111011101011110100101"},
      {"2026-07-01 11:09:57", "", "111001000110001011100001000011010000011111011000000101011011"},
  };
  for (const WwvbExample& example : examples) {
    SCOPED_TRACE(example.start);
    TempDir dir;
    const PhaseDemodulator demod =
        Demodulate(RunWav(dir, "wwvb", example.start, example.extra, kDenver), 60000);
    const std::vector<std::int64_t> falls = demod.Falls();
    const std::size_t length = std::string(example.bits).size();
    ASSERT_GE(falls.size(), length);
    std::vector<bool> bits;
    for (std::size_t n = 0; n < length; ++n) bits.push_back(demod.WwvbBit(falls[n]));
    EXPECT_EQ(BitText(bits), example.bits);
    // Each change of the bit lands 100 ms into its second, within 1 ms.
    bool before = false;  // the plain carrier before the minute
    for (std::size_t n = 0; n < length; ++n) {
      if (bits[n] == before) continue;
      const double flip = demod.WwvbFlipSeconds(falls[n], bits[n]);
      EXPECT_NEAR(flip, 0.100, 0.001) << "second " << n;
      before = bits[n];
    }
  }
}

TEST(WwvbPhaseWav, ASquareCarriesTheInversionToItsThirdHarmonic) {
  // At 48 kHz the card plays 20 kHz; inverted squares invert the 60 kHz too.
  TempDir dir;
  const PhaseDemodulator demod =
      Demodulate(RunWav(dir, "wwvb", "2012-07-04 11:29:57", "--carrier 20000", kDenver), 60000);
  const std::vector<std::int64_t> falls = demod.Falls();
  ASSERT_GE(falls.size(), 60u);
  std::vector<bool> bits;
  for (int n = 0; n < 60; ++n) bits.push_back(demod.WwvbBit(falls[n]));
  EXPECT_EQ(BitText(bits), "001110110100010010000011001000011000110000110100000110110110");
}

TEST(WwvbPhaseWav, PhaseFlipSendsTheOtherSymbolInItsSecondsAlone) {
  TempDir dir;
  const PhaseDemodulator demod = Demodulate(
      RunWav(dir, "wwvb", "2012-07-04 11:29:57", "--impair phase-flip:0,20,59", kDenver), 60000);
  const std::vector<std::int64_t> falls = demod.Falls();
  ASSERT_GE(falls.size(), 60u);
  std::vector<bool> bits;
  for (int n = 0; n < 60; ++n) bits.push_back(demod.WwvbBit(falls[n]));
  EXPECT_EQ(BitText(bits), "101110110100010010001011001000011000110000110100000110110111");
}

TEST(Dcf77PhaseWav, ChipsKeyTheFramesBitsBy15Point6DegreesFrom200Ms) {
  TempDir dir;
  const PhaseDemodulator demod =
      Demodulate(RunWav(dir, "dcf77", "2026-07-01 12:33:57", "", "Europe/Berlin"), 77500);
  std::vector<std::int64_t> seconds = demod.Falls();  // 0-58 begin reduced
  ASSERT_GE(seconds.size(), 59u);
  seconds.resize(59);
  std::vector<bool> amplitude;
  for (std::int64_t s : seconds) amplitude.push_back(demod.ReducedSeconds(s) > 0.15);
  seconds.push_back(seconds[58] + demod.rate());  // 59: no mark

  std::vector<bool> expected;
  for (int n = 0; n < 60; ++n) {
    expected.push_back(n <= 9 ? true : n < 15 || n == 59 ? false : amplitude[n]);
  }
  std::vector<bool> bits;
  double deviation = 0;
  const std::array<bool, 512> chips = PhaseDemodulator::Dcf77Chips();
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    const std::int64_t s = seconds[n];
    const double correlation = demod.Dcf77Correlation(s);
    bits.push_back(correlation < 0);
    deviation += std::abs(correlation) / 60;
    // Unkeyed before 200 ms and after 992.774 ms; keyed from the first chip
    // (chips 0-4 are 0) to the last.
    const double sign = correlation < 0 ? -1 : 1;
    EXPECT_NEAR(demod.PhaseDegrees(demod.At(s, 0.190), demod.At(s, 0.1995)), 0, 1);
    EXPECT_NEAR(demod.PhaseDegrees(demod.At(s, 0.2005), demod.At(s, 0.2075)), 15.6 * sign, 1);
    EXPECT_NEAR(demod.PhaseDegrees(demod.Dcf77Cycle(s, 76'940 - 110), demod.Dcf77Cycle(s, 76'935)),
                15.6 * sign * (chips[511] ? -1 : 1), 1);
    EXPECT_NEAR(demod.PhaseDegrees(demod.At(s, 0.9935), demod.At(s, 0.9995)), 0, 1);
  }
  EXPECT_EQ(BitText(bits), BitText(expected));
  EXPECT_NEAR(deviation, 15.6, 1);
}

// FNV-1a, 64 bits, of a whole file.
std::uint64_t Fnv1a(const std::string& path) {
  const std::string bytes = testing::FileText(path);
  std::uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3u;
  return h;
}

TEST(PhaseOffWav, SendsTheAmplitudeAloneAsBeforeToTheByte) {
  // The same runs made by the program before it keyed any phase.
  struct Case {
    const char* code;
    const char* zone;
    std::uint64_t fnv;
  };
  for (const Case& c : {Case{"dcf77", "Europe/Berlin", 0x6fe9e8aa043f9e37u},
                        Case{"wwvb", "America/Denver", 0x6bfa91e9e0332efdu}}) {
    SCOPED_TRACE(c.code);
    TempDir dir;
    const std::string wav = RunWav(dir, c.code, "2026-07-01 12:33:58", "--phase off", c.zone);
    EXPECT_EQ(Fnv1a(wav), c.fnv);
    // And the phase on by default changes it.
    EXPECT_NE(Fnv1a(RunWav(dir, c.code, "2026-07-01 12:33:58", "", c.zone)), c.fnv);
  }
}

}  // namespace
}  // namespace minutemark
