// The decoder's front: WAV files of the forms recorders write, VCD text, the
// envelope's threshold under fading, and the grid of seconds on a clock that
// drifts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "decode/envelope_track.h"
#include "decode/second_grid.h"
#include "decode/vcd_reader.h"
#include "decode/wav_reader.h"

namespace minutemark::decode {
namespace {

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

struct WavForm {
  const char* name;
  int tag;  // 1 PCM, 3 float, 0xFFFE extensible (PCM inside)
  int bits;
  int channels;
  bool list_first;  // a LIST chunk before fmt, as many recorders write
  bool sizes_zero;  // a recorder stopped hard: the sizes never written
};

// 20 ms at 8 kHz: 10 ms at +0.5, 10 ms at -0.5, on the first channel.
std::string WavOf(const WavForm& f) {
  const int rate = 8000, frames = 160;
  std::string data;
  for (int n = 0; n < frames; ++n) {
    const double x = n < 80 ? 0.5 : -0.5;
    for (int c = 0; c < f.channels; ++c) {
      const double v = c == 0 ? x : 0.9;
      if (f.tag == 3 && f.bits == 32) {
        float value = static_cast<float>(v);
        std::uint32_t raw;
        std::memcpy(&raw, &value, 4);
        Put(data, raw, 4);
      } else if (f.tag == 3) {
        std::uint64_t raw;
        std::memcpy(&raw, &v, 8);
        Put(data, raw, 8);
      } else if (f.bits == 8) {
        Put(data, static_cast<std::uint64_t>(std::lround(128 + v * 127)), 1);
      } else {
        const auto scaled = static_cast<std::int64_t>(std::lround(v * ((1LL << (f.bits - 1)) - 1)));
        Put(data, static_cast<std::uint64_t>(scaled), f.bits / 8);
      }
    }
  }
  std::string fmt;
  Put(fmt, static_cast<std::uint64_t>(f.tag), 2);
  Put(fmt, static_cast<std::uint64_t>(f.channels), 2);
  Put(fmt, rate, 4);
  Put(fmt, static_cast<std::uint64_t>(rate * f.channels * f.bits / 8), 4);
  Put(fmt, static_cast<std::uint64_t>(f.channels * f.bits / 8), 2);
  Put(fmt, static_cast<std::uint64_t>(f.bits), 2);
  if (f.tag == 0xFFFE) {
    Put(fmt, 22, 2);
    Put(fmt, static_cast<std::uint64_t>(f.bits), 2);
    Put(fmt, 0, 4);
    Put(fmt, 1, 2);  // the sub-format GUID's first two bytes: PCM
    fmt += std::string(14, '\0');
  }
  std::string body = "WAVE";
  if (f.list_first)
    body += std::string("LIST") + std::string("\x03\0\0\0abc\0", 8);  // odd size, padded
  body += "fmt ";
  Put(body, fmt.size(), 4);
  body += fmt + "data";
  Put(body, f.sizes_zero ? 0 : data.size(), 4);
  body += data;
  std::string riff = "RIFF";
  Put(riff, f.sizes_zero ? 0 : body.size(), 4);
  return riff + body;
}

TEST(WavReader, ReadsTheFormsRecordersWrite) {
  const WavForm forms[] = {
      {"16-bit mono", 1, 16, 1, false, false},     {"8-bit", 1, 8, 1, false, false},
      {"24-bit stereo", 1, 24, 2, false, false},   {"32-bit", 1, 32, 1, false, false},
      {"float", 3, 32, 1, false, false},           {"double", 3, 64, 2, false, false},
      {"extensible", 0xFFFE, 16, 2, false, false}, {"LIST first", 1, 16, 1, true, false},
      {"sizes unwritten", 1, 16, 1, false, true},
  };
  for (const WavForm& f : forms) {
    SCOPED_TRACE(f.name);
    std::istringstream in(WavOf(f));
    const WavSamples wav = ReadWavSamples(in);
    EXPECT_EQ(wav.rate, 8000);
    EXPECT_EQ(wav.channels, f.channels);
    ASSERT_EQ(wav.blocks.size(), 20u);
    EXPECT_NEAR(wav.blocks[3].mean, 0.5, 0.01);
    EXPECT_NEAR(wav.blocks[15].mean, -0.5, 0.01);
    EXPECT_NEAR(wav.blocks[15].ac, 0, 0.01);
  }
}

TEST(WavReader, RefusesWhatItCannotRead) {
  const struct {
    std::string bytes;
    const char* says;
  } cases[] = {
      {"$date x $end", "not a WAV file"},
      {WavOf({"ADPCM", 2, 4, 1, false, false}), "only PCM and float samples"},
      {std::string("RIFF\x04\0\0\0WAVE", 12), "WAV has no data"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    try {
      ReadWavSamples(in);
      ADD_FAILURE() << "read: " << c.says;
    } catch (const UnreadableRecording& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(VcdReader, ReadsAnyWireOnAnyTimescale) {
  std::istringstream in(
      "$timescale 10 ns $end\n$scope module top $end\n$var wire 1 ! rx $end\n"
      "$var wire 1 \" pulse $end\n$upscope $end\n$enddefinitions $end\n"
      "#0\n$dumpvars\n0\"\n$end\n#5000000\n1!\n#15000000\n0!\nx\"\n#20000000\n1!\n#30000000\n");
  const LevelTrack track = ReadVcd(in, "rx");
  EXPECT_FALSE(track.polarity_known);
  EXPECT_FALSE(track.starts_reduced);  // given first at 50 ms: 0 until then
  ASSERT_EQ(track.changes.size(), 3u);
  EXPECT_EQ(track.changes[0].micros, 50'000);
  EXPECT_TRUE(track.changes[0].reduced);
  EXPECT_EQ(track.changes[1].micros, 150'000);
  EXPECT_EQ(track.end_micros, 300'000);
}

// The phase wire is read beside the pulse wire, the last value at a time
// holding; the symbol at a moment is the one last given.
TEST(VcdReader, ReadsThePhaseWireBesideThePulse) {
  std::istringstream in(
      "$timescale 1 ms $end\n$var wire 1 q phase $end\n$var wire 1 p pulse $end\n"
      "$enddefinitions $end\n#0\n0q\n1p\n#100\n0p\n1q\n0q\n#1000\n1q\n1p\n#1200\n0p\n");
  const LevelTrack track = ReadVcd(in, "pulse");
  ASSERT_TRUE(track.has_phase);
  EXPECT_EQ(track.changes.size(), 3u);  // the phase wire's values are not the pulse's
  for (const auto& [micros, want] : {std::pair{0, false},
                                     {500'000, false},
                                     {999'999, false},
                                     {1'000'000, true},
                                     {1'500'000, true}}) {
    EXPECT_EQ(PhaseAt(track, micros), want) << micros;
  }
  std::istringstream plain("$var wire 1 p pulse $end\n$enddefinitions $end\n#0\n1p\n");
  EXPECT_FALSE(ReadVcd(plain, "pulse").has_phase);
}

TEST(VcdReader, NamesTheWiresItHasWhenOneIsMissing) {
  std::istringstream in("$var wire 1 a D0 $end\n$var wire 1 p pulse $end\n$enddefinitions $end\n");
  try {
    ReadVcd(in, "D9");
    ADD_FAILURE();
  } catch (const UnreadableRecording& e) {
    EXPECT_STREQ(e.what(), "the trace has no wire 'D9' (it has: D0, pulse)");
  }
}

// DCF77-like pulses of 100 ms from the half of each second for `seconds`, one level a ms: the
// carrier `depth_db` down at the deepest of a fade, with a little noise.
Envelope FadingPulses(int seconds, double depth_db) {
  Envelope e;
  std::uint32_t noise = 1;
  for (int ms = 0; ms < seconds * 1000; ++ms) {
    const double fade = std::pow(10, -depth_db / 20 * (1 - std::cos(2 * M_PI * ms / 30'000)) / 2);
    noise = noise * 1103515245 + 12345;
    const double jitter = 0.02 * ((noise >> 16) % 100) / 100.0;
    e.level.push_back(
        static_cast<float>(fade * ((ms % 1000 >= 500 && ms % 1000 < 600 ? 0.15 : 1.0) + jitter)));
  }
  return e;
}

TEST(EnvelopeTrack, KeepsTheEdgesOfACarrierThatFades) {
  for (double depth : {0.0, 20.0, 30.0}) {
    SCOPED_TRACE(depth);
    Envelope e = FadingPulses(60, depth);
    const LevelTrack track = EnvelopeTrack(e);
    ASSERT_EQ(track.changes.size(), 120u);
    for (std::size_t i = 0; i < track.changes.size(); ++i) {
      const std::int64_t want =
          static_cast<std::int64_t>(i / 2) * 1'000'000 + 500'000 + (i % 2 ? 100'000 : 0);
      EXPECT_NEAR(static_cast<double>(track.changes[i].micros), static_cast<double>(want), 1500)
          << i;
      EXPECT_EQ(track.changes[i].reduced, i % 2 == 0);
    }
  }
}

TEST(EnvelopeTrack, HoldsItsLevelThroughAnOutage) {
  Envelope e = FadingPulses(20, 0);
  for (int ms = 5000; ms < 12'000; ++ms) e.level[static_cast<std::size_t>(ms)] = 0.15f;
  const LevelTrack track = EnvelopeTrack(e);
  for (const LevelChange& c : track.changes) {
    EXPECT_FALSE(c.micros > 5'000'000 && c.micros < 11'990'000) << c.micros;
  }
}

TEST(EnvelopeOf, TellsABasebandLineFromACarrier) {
  std::vector<Block> line, carrier;
  for (int ms = 0; ms < 5000; ++ms) {
    const bool pulse = ms % 1000 < 100;
    line.push_back({pulse ? 0.6f : 0.05f, 0.001f});
    carrier.push_back({0.0f, pulse ? 0.1f : 0.7f});
  }
  EXPECT_TRUE(EnvelopeOf(std::move(line)).baseband);
  EXPECT_FALSE(EnvelopeOf(std::move(carrier)).baseband);
}

TEST(SecondsOf, FollowsAClockThatDriftsAndKeepsThePlaceOfALostEdge) {
  // An hour of pulses on a recorder 300 ppm slow, with the pulse of second
  // 1000 lost and a second edge at 200 ms in every tenth second (MSF's 2).
  LevelTrack track;
  for (int s = 0; s < 3600; ++s) {
    const auto start = static_cast<std::int64_t>(s * 999'700.0);
    if (s == 1000) continue;
    track.changes.push_back({start, true});
    track.changes.push_back({start + 100'000, false});
    if (s % 10 == 0) {
      track.changes.push_back({start + 200'000, true});
      track.changes.push_back({start + 300'000, false});
    }
  }
  track.end_micros = 3600LL * 999'700;  // where a second 3600 would begin
  const std::vector<GridSecond> seconds = SecondsOf(track, SecondEdge::kReduction);
  ASSERT_EQ(seconds.size(), 3600u);
  for (std::size_t s = 0; s + 1 < seconds.size(); ++s) {
    EXPECT_NEAR(seconds[s].length_ms, 1000, 1) << s;
    EXPECT_EQ(seconds[s].has_edge, s != 1000) << s;
  }
  EXPECT_TRUE(seconds[1000].reduced.empty());
  EXPECT_EQ(seconds[10].reduced.size(), 2u);
}

}  // namespace
}  // namespace minutemark::decode
