// The real binary, in fast runs of a few whole minutes per code: every edge
// of its trace read back and laid against the minutes the code's encoder
// builds for the facts of the tz database, the first minute read back
// symbol by symbol as the reference frames write it, the log line per
// minute, and the WAV of each code at its own carrier.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "encoder/bpc_encoder.h"
#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"
#include "tests/support/bpc_decode.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/jjy_decode.h"
#include "tests/support/msf_decode.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/temp_dir.h"
#include "tests/support/timeline.h"
#include "tests/support/trace_read.h"
#include "tests/support/vcd_levels.h"
#include "tests/support/wav_reader.h"
#include "tests/support/wwvb_decode.h"

namespace minutemark {
namespace {

using testing::LevelChange;
using testing::TracedLevel;

struct BinaryRun {
  int status = -1;
  std::vector<std::string> log;  // stdout, line by line
};

// The binary with `args` in zone `zone`, no screen, standard output captured.
// `zone` empty: TZ unset. `errors`: where stderr goes.
BinaryRun RunBinary(const std::string& zone, const std::string& args,
                    const std::string& errors = "/dev/null") {
  const std::string command = (zone.empty() ? "env -u TZ" : "TZ='" + zone + "'") + " '" +
                              MINUTEMARK_BINARY "' --no-screen " + args + " </dev/null 2>'" +
                              errors + "'";
  BinaryRun run;
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return run;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    run.log.push_back(text);
  }
  const int status = pclose(out);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

enum class Code { kDcf77, kMsf, kWwvb, kJjy, kBpc };

MinuteShape Encode(Code code, const CodeFacts& facts) {
  switch (code) {
    case Code::kMsf:
      return EncodeMsfMinute(facts);
    case Code::kWwvb:
      return EncodeWwvbMinute(facts);
    case Code::kBpc:
      return EncodeBpcMinute(facts);
    default:
      return EncodeJjyMinute(facts);
  }
}

// The symbol a receiver reads from a second, as each code's decoder does.
char SymbolOf(Code code, const SecondShape& second) {
  switch (code) {
    case Code::kDcf77:
      if (second.count == 0) return '-';
      return ReducedOnce(second, 0, 100) ? '0' : ReducedOnce(second, 0, 200) ? '1' : '?';
    case Code::kMsf:
      return MsfSymbol(second);
    case Code::kWwvb:
      return WwvbSymbol(second);
    case Code::kJjy:
      return JjySymbol(second);
    case Code::kBpc:
      return BpcSymbol(second);
  }
  return '?';
}

std::string SymbolsOf(Code code, const MinuteShape& minute) {
  std::string symbols;
  for (int s = 0; s < minute.length; ++s) symbols += SymbolOf(code, minute.seconds[s]);
  return symbols;
}

// Every edge is scheduled at its instant, and a fast run keeps it exactly.
constexpr std::int64_t kEdgeSlack = 0;  // us
constexpr int kGrainMs = 1;

struct CodeRun {
  const char* what;
  Code code;
  const char* args;  // --code and its options
  const char* zone;
  const char* first_utc;  // the first minute sent, UTC
  int minutes;
  int dut1_tenths;
  std::optional<LeapSecondAt> leap;
  const char* first_symbols;  // of the first minute, from the reference frames; "" none
};

const CodeRun kRuns[] = {
    {"DCF77 12:33 CEST naming 12:34",
     Code::kDcf77,
     "--frame standard",
     "Europe/Berlin",
     "2026-07-01 10:33",
     2,
     0,
     {},
     "0000000000 0000000100 1001011010 1001001000 0011011100 011001001-"},
    {"MSF 12:33 BST naming 12:34, DUT1 +0.1",
     Code::kMsf,
     "--code msf --dut1 0.1",
     "Europe/London",
     "2026-07-01 11:33",
     2,
     1,
     {},
     "M200000000 0000000001 0011000111 0000010110 1001001101 0001133130"},
    {"MSF into summer time",
     Code::kMsf,
     "--code msf --dut1 -0.3",
     "Europe/London",
     "2026-03-29 00:58",
     3,
     -3,
     {},
     ""},
    {"MSF leap minute, DUT1 -0.4", Code::kMsf, "--code msf --dut1 -0.4", "Europe/London",
     "2016-12-31 23:59", 2, -4, LeapSecondAt{2016, 12, 1},
     // The leap minute carries the DUT1 of the minute it names, +0.6 s: the
     // fourteen plain seconds 07-20 of the broadcast of 2016.
     "M222222000 0000000000 0101110000 1000001000 0000000000 0000133331 0"},
    {"MSF leap minute without --dut1", Code::kMsf, "--code msf", "Europe/London",
     "2016-12-31 23:59", 2, 0, LeapSecondAt{2016, 12, 1},
     "M000000000 0000000000 0101110000 1000001000 0000000000 0000133331 0"},
    {"WWVB 12:34 UTC, DUT1 +0.1",
     Code::kWwvb,
     "--code wwvb --dut1 0.1",
     "America/Denver",
     "2026-07-01 12:34",
     2,
     1,
     {},
     "2011001002 0001000102 0001010002 0010001012 0001000102 0110000112"},
    {"WWVB leap minute, DUT1 -0.4", Code::kWwvb, "--code wwvb --dut1 -0.4", "America/Denver",
     "2016-12-31 23:59", 2, -4, LeapSecondAt{2016, 12, 1},
     "2101010012 0010000112 0011001102 0110000102 0100000012 0110011002 2"},
    {"WWVB across a leap second without --dut1", Code::kWwvb, "--code wwvb", "America/Denver",
     "2016-12-31 23:59", 2, 0, LeapSecondAt{2016, 12, 1}, ""},
    {"JJY 21:34 JST",
     Code::kJjy,
     "--code jjy",
     "Asia/Tokyo",
     "2026-07-01 12:34",
     2,
     0,
     {},
     "M01100100M 001000001M 000101000M 001000010M 000100110M 011000000M"},
    {"JJY call sign at 21:45 JST",
     Code::kJjy,
     "--code jjy",
     "Asia/Tokyo",
     "2026-07-01 12:45",
     2,
     0,
     {},
     "M10000101M 001000001M 000101000M 001000010M CCCCCCCCCM 000000000M"},
    // The marks stay whole where the local day, the zone or the evening
    // turns: WWVB's second 0 at Denver's midnight and at both changes of
    // its summer time, JJY's call sign after 18:12 as before it.
    {"WWVB across Denver's midnight",
     Code::kWwvb,
     "--code wwvb",
     "America/Denver",
     "2026-03-08 06:59",
     2,
     0,
     {},
     ""},
    {"WWVB into summer time",
     Code::kWwvb,
     "--code wwvb",
     "America/Denver",
     "2026-03-08 08:59",
     2,
     0,
     {},
     ""},
    {"WWVB out of summer time",
     Code::kWwvb,
     "--code wwvb",
     "America/Denver",
     "2026-11-01 07:59",
     2,
     0,
     {},
     ""},
    {"JJY call sign at 17:15 JST",
     Code::kJjy,
     "--code jjy",
     "Asia/Tokyo",
     "2026-08-15 08:15",
     1,
     0,
     {},
     ""},
    {"JJY call sign at 18:15 JST",
     Code::kJjy,
     "--code jjy",
     "Asia/Tokyo",
     "2026-08-15 09:15",
     1,
     0,
     {},
     ""},
    {"JJY leap minute 08:59 JST", Code::kJjy, "--code jjy", "Asia/Tokyo", "2016-12-31 23:59", 2, 0,
     LeapSecondAt{2016, 12, 1},
     "M10101001M 000001000M 000000000M 000100100M 000010111M 0001100000 M"},
    {"BPC 12:34 CST",
     Code::kBpc,
     "--code bpc",
     "Asia/Shanghai",
     "2026-07-01 04:34",
     2,
     0,
     {},
     "M000020203 2001131221 M100020203 3001131221 M200020203 3001131221"},
    // Sunday 2017-01-01 07:59 CST (weekday 7); the second added is a 0 after the third frame.
    {"BPC leap minute 07:59 CST", Code::kBpc, "--code bpc", "Asia/Shanghai", "2016-12-31 23:59", 2,
     0, LeapSecondAt{2016, 12, 1},
     "M001332313 1001011010 M101332313 0001011010 M201332313 0001011010 0"},
};

// For gtest's messages: the run's description, not its bytes.
void PrintTo(const CodeRun& run, std::ostream* out) { *out << run.what; }

// "2026-07-01 12:33:50" in the zone TZ names: ten seconds before `utc`.
std::string LocalStart(std::time_t utc) {
  const std::time_t start = utc - 10;
  struct tm tm {};
  localtime_r(&start, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// `args` run --fast in `zone` for `minutes` from ten seconds before `first`,
// traced: the run, and the trace's level changes.
struct TracedBinaryRun {
  BinaryRun run;
  testing::TracedRun traced;
};

TracedBinaryRun RunTraced(const char* zone, std::time_t first, int minutes,
                          const std::string& args) {
  TempDir dir;
  const std::string trace = dir.path() + "/run.vcd";
  std::string start;
  {
    testing::ScopedZone scoped(zone);
    start = LocalStart(first);
  }
  TracedBinaryRun r;
  r.run = RunBinary(zone, args + " --output none --fast --start '" + start + "' --minutes " +
                              std::to_string(minutes) + " --trace '" + trace + "'");
  r.traced = testing::ReadTraceLevels(trace);
  return r;
}

// The minutes the run should send, and where the first begins on the
// program's clock: half a second before the clock names its second 0.
struct Expected {
  std::vector<MinuteShape> minutes;
  std::int64_t start_micros;
};

Expected ExpectedOf(const CodeRun& r) {
  testing::ScopedZone zone(r.zone);
  Expected e;
  const std::time_t first = UtcSeconds(r.first_utc);
  e.start_micros = first * 1'000'000LL - 500'000;
  for (int m = 0; m < r.minutes; ++m) {
    // UT1 runs on through a leap second: DUT1 a second up after it.
    const std::time_t utc = first + 60 * m;
    // Without --dut1 it is 0 throughout.
    const bool given = std::string(r.args).find("--dut1") != std::string::npos;
    auto dut1_at = [&r, given](std::time_t t) {
      const bool after_leap =
          given && r.leap &&
          t >= UtcSeconds(r.leap->year + r.leap->month / 12, r.leap->month % 12 + 1, 1, 0, 0);
      return r.dut1_tenths + (after_leap ? 10 : 0);
    };
    CodeFacts facts = FactsAt(utc, r.leap, dut1_at(utc));
    facts.dut1_next_tenths = static_cast<std::int8_t>(dut1_at(utc + 60));
    e.minutes.push_back(r.code == Code::kDcf77 ? MinuteShape{} : Encode(r.code, facts));
  }
  return e;
}

class CodeTrace : public ::testing::TestWithParam<CodeRun> {};

TEST_P(CodeTrace, EveryEdgeOfTheTraceIsTheEncodersAndTheFirstMinuteTheReferences) {
  const CodeRun& r = GetParam();
  const auto [run, traced] = RunTraced(r.zone, UtcSeconds(r.first_utc), r.minutes, r.args);
  ASSERT_EQ(run.status, 0) << r.what;
  ASSERT_EQ(traced.problem, "") << r.what;
  const Expected e = ExpectedOf(r);

  // The first minute as a receiver reads it, against the reference frame.
  if (*r.first_symbols != '\0') {
    const int length = static_cast<int>(Ungrouped(r.first_symbols).size());
    const MinuteShape read = testing::ShapeFrom(traced.changes, e.start_micros, length, kGrainMs);
    EXPECT_EQ(SymbolsOf(r.code, read), Ungrouped(r.first_symbols)) << r.what;
  }
  if (r.code == Code::kDcf77) return;  // its minutes are the other tests' business

  // Every change of every whole minute, in order, at its time.
  std::vector<LevelChange> expected = testing::ChangesOf(e.minutes, e.start_micros);
  std::int64_t end = e.start_micros;
  for (const MinuteShape& m : e.minutes) end += m.length * 1'000'000LL;
  std::vector<LevelChange> sent;
  for (const LevelChange& c : traced.changes) {
    if (c.micros >= e.start_micros - kEdgeSlack && c.micros < end - kEdgeSlack) sent.push_back(c);
  }
  // The last minute's closing rise belongs to the next second 0.
  while (!expected.empty() && expected.back().micros >= end - kEdgeSlack) expected.pop_back();
  // The first change that differs, to say where a run went wrong.
  std::size_t first_off = 0;
  while (first_off < std::min(sent.size(), expected.size()) &&
         sent[first_off].level == expected[first_off].level &&
         std::abs(sent[first_off].micros - expected[first_off].micros) <= kEdgeSlack) {
    ++first_off;
  }
  auto at = [&](const std::vector<LevelChange>& changes) {
    if (first_off >= changes.size()) return std::string("none");
    return std::to_string(changes[first_off].micros - e.start_micros) + " us, level " +
           std::to_string(static_cast<int>(changes[first_off].level));
  };
  ASSERT_EQ(sent.size(), expected.size()) << r.what << ": change " << first_off << " sent "
                                          << at(sent) << ", expected " << at(expected);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].level, expected[i].level) << r.what << ", change " << i;
    EXPECT_NEAR(static_cast<double>(sent[i].micros), static_cast<double>(expected[i].micros),
                kEdgeSlack)
        << r.what << ", change " << i;
  }

  // One log line per minute, and the one that closes the run: the code's
  // name and the minute's symbols, as the screen's row 3 shows them.
  ASSERT_GE(run.log.size(), e.minutes.size()) << r.what;
  const std::string label = r.code == Code::kMsf    ? "MSF"
                            : r.code == Code::kWwvb ? "WWVB"
                            : r.code == Code::kJjy  ? "JJY"
                                                    : "BPC";
  for (std::size_t m = 0; m < e.minutes.size(); ++m) {
    EXPECT_EQ(run.log[m].rfind(label + " ", 0), 0u) << run.log[m];
    EXPECT_NE(run.log[m].find(" " + ShownSymbols(e.minutes[m]) + " "), std::string::npos)
        << r.what << ": " << run.log[m];
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CodeTrace, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<CodeRun>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// The BPC minute that the trace's `changes` send from half a second before
// `utc`, read by the test's own decoder.
BpcReading ReadBpcMinuteAt(const std::vector<LevelChange>& changes, std::time_t utc) {
  const std::int64_t start = utc * 1'000'000LL - 500'000;
  // The minute's changes and the one before them, which gives the level it begins with.
  auto from = std::upper_bound(
      changes.begin(), changes.end(), start - kEdgeSlack,
      [](std::int64_t micros, const LevelChange& change) { return micros < change.micros; });
  if (from != changes.begin()) --from;
  auto to = std::lower_bound(
      from, changes.end(), start + 61'000'000LL,
      [](const LevelChange& change, std::int64_t micros) { return change.micros < micros; });
  return ReadBpc(testing::ShapeFrom(std::vector<LevelChange>(from, to), start, 60, kGrainMs));
}

// A day of BPC from noon to noon across the year's end, each minute read
// back from the trace by the test's own decoder: all three frames name the
// minute of the tz database, and the symbols are the encoder's.
TEST(BpcTrace, EveryFrameOfADaysTraceNamesItsMinute) {
  const char* const zone = "Asia/Shanghai";
  const std::time_t first = UtcSeconds("2026-12-31 04:00");  // 12:00 CST
  const auto [run, traced] = RunTraced(zone, first, 1440, "--code bpc");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(traced.problem, "");
  testing::ScopedZone scoped(zone);
  for (int m = 0; m < 1440; ++m) {
    const std::time_t t = first + 60 * m;
    const BpcReading reading = ReadBpcMinuteAt(traced.changes, t);
    ASSERT_EQ(reading.symbols, ShownSymbols(EncodeBpcMinute(FactsAt(t)))) << "minute " << m;
    struct tm cst {};
    localtime_r(&t, &cst);
    for (int f = 0; f < 3; ++f) {
      const BpcFrameReading& r = reading.frames[f];
      ASSERT_TRUE(r.ok) << "minute " << m << " frame " << f << " " << reading.symbols;
      ASSERT_EQ((std::array{r.third, r.year, r.month, r.day, r.weekday, r.hour, r.minute}),
                (std::array{f, cst.tm_year % 100, cst.tm_mon + 1, cst.tm_mday,
                            cst.tm_wday == 0 ? 7 : cst.tm_wday, cst.tm_hour, cst.tm_min}))
          << "minute " << m << " frame " << f;
    }
  }
}

// BPC's faults as a receiver meets them: a broken parity or a flipped bit
// loses its frame only, a dropped marker the first frame; the log shows
// the true frames and names the faults.
TEST(BpcTrace, AFaultLosesItsFrameAndTheOthersStillNameTheMinute) {
  const char* const zone = "Asia/Shanghai";
  const std::time_t first = UtcSeconds("2026-07-01 04:34");  // 12:34 CST
  const auto [run, traced] = RunTraced(
      zone, first, 3, "--code bpc --impair parity:2@1 --impair flip:25B@1 --impair drop-mark@2");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(traced.problem, "");
  testing::ScopedZone scoped(zone);
  const struct {
    const char* changed;  // the seconds sent otherwise than built
    std::array<bool, 3> frames_ok;
  } minutes[] = {
      {"19,25", {false, false, true}}, {"0", {false, true, true}}, {"", {true, true, true}}};
  ASSERT_GE(run.log.size(), 3u);
  for (int m = 0; m < 3; ++m) {
    const std::string built = ShownSymbols(EncodeBpcMinute(FactsAt(first + 60 * m)));
    const BpcReading reading = ReadBpcMinuteAt(traced.changes, first + 60 * m);
    std::string changed;
    for (std::size_t s = 0; s < built.size(); ++s) {
      if (reading.symbols[s] == built[s]) continue;
      if (!changed.empty()) changed += ',';
      changed += std::to_string(s);
    }
    EXPECT_EQ(changed, minutes[m].changed) << "minute " << m << " " << reading.symbols;
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(reading.frames[f].ok, minutes[m].frames_ok[f]) << "minute " << m << " frame " << f;
    }
    EXPECT_NE(run.log[m].find(" " + built + " "), std::string::npos) << run.log[m];
    EXPECT_EQ(run.log[m].find("[impaired: ") != std::string::npos, m < 2) << run.log[m];
  }
}

// Each code's WAV at its carrier: the first second, at full carrier, holds
// the carrier's cycles; the envelope's edges are the trace's and its reduced
// level the station's.
TEST(CodeWav, EachCodeIsPlayedAtItsCarrierAndReducedLevel) {
  const struct {
    const char* args;
    const char* zone;
    int carrier_hz;
    double reduced;
  } cases[] = {
      {"--code msf", "Europe/London", 60000, kMsfCarrier.reduced_amplitude},
      {"--code wwvb", "America/Denver", 60000, kWwvbCarrier.reduced_amplitude},
      {"--code jjy", "Asia/Tokyo", 40000, kJjyCarrier.reduced_amplitude},
      {"--code jjy --carrier 60000", "Asia/Tokyo", 60000, kJjyCarrier.reduced_amplitude},
      {"--code bpc", "Asia/Shanghai", 68500, kBpcCarrier.reduced_amplitude},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string wav = dir.path() + "/run.wav";
    const std::string trace = dir.path() + "/run.vcd";
    const BinaryRun run = RunBinary(c.zone, std::string(c.args) +
                                                " --fast --start '2026-07-01 "
                                                "12:33:50' --minutes 1 --output 'wav:" +
                                                wav + "' --trace '" + trace + "'");
    ASSERT_EQ(run.status, 0) << c.args;
    const testing::WavFile read = testing::ReadWav(wav);
    ASSERT_EQ(read.problem, "") << c.args;
    EXPECT_EQ(read.rate, 192000) << c.args;
    EXPECT_NEAR(read.first_second_cycles, c.carrier_hz, 1) << c.args;
    EXPECT_NEAR(read.detector.Low() / read.detector.High(), c.reduced, 0.005) << c.args;

    // The envelope rises and falls where the trace leaves and reaches the full carrier.
    const testing::TracedRun traced = testing::ReadTraceLevels(trace);
    ASSERT_EQ(traced.problem, "");
    std::vector<const LevelChange*> edges;
    TracedLevel before = TracedLevel::kFull;
    for (const LevelChange& change : traced.changes) {
      if ((before == TracedLevel::kFull) != (change.level == TracedLevel::kFull)) {
        edges.push_back(&change);
      }
      before = change.level;
    }
    const auto envelope = read.detector.Edges();
    ASSERT_EQ(envelope.size(), edges.size()) << c.args;
    const std::int64_t origin = traced.origin_micros;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      EXPECT_EQ(envelope[i].rising, edges[i]->level == TracedLevel::kFull) << c.args << " " << i;
      EXPECT_NEAR(envelope[i].micros, static_cast<double>(edges[i]->micros - origin), 1000)
          << c.args << " " << i;
    }
  }
}

std::string TextOf(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// With TZ unset, on a machine kept on UTC, each code sends its station's
// time: the log names it, and the summer-time bits follow it in July.
// --start is read in that zone, so the trace's origin shows the instant.
TEST(StationZone, EachCodeSendsItsStationsTimeWithoutTz) {
  const struct {
    const char* args;
    const char* line;  // the first log line's start
    int second;        // a summer-time bit's second
    char symbol;       // and its symbol
    std::int64_t utc;  // the instant of --start '2026-07-01 12:00:00'
  } cases[] = {
      {"--frame standard", "2026-07-01 12:01 CEST ", 17, '1', 1782907200 - 2 * 3600},
      {"--code msf", "MSF 2026-07-01 12:01 BST ", 58, '3', 1782907200 - 3600},  // 58B
      {"--code wwvb", "WWVB 2026-07-01 18:00 UTC (MDT) ", 57, '1', 1782907200 + 6 * 3600},
      {"--code wwvb", "WWVB 2026-07-01 18:00 UTC (MDT) ", 58, '1', 1782907200 + 6 * 3600},
      {"--code jjy", "JJY 2026-07-01 12:00 JST ", 0, 'M', 1782907200 - 9 * 3600},
      {"--code bpc", "BPC 2026-07-01 12:00 CST ", 20, 'M', 1782907200 - 8 * 3600},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string trace = dir.path() + "/run.vcd";
    const BinaryRun run = RunBinary("", std::string(c.args) +
                                            " --output none --fast --start '2026-07-01 "
                                            "11:59:59' --minutes 1 --trace '" +
                                            trace + "'");
    ASSERT_EQ(run.status, 0) << c.args;
    ASSERT_FALSE(run.log.empty()) << c.args;
    const std::string& line = run.log[0];
    EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    const std::string symbols = line.substr(std::string(c.line).size());
    ASSERT_GT(symbols.size(), 59u) << line;
    EXPECT_EQ(symbols[c.second], c.symbol) << line;
    const testing::TracedRun traced = testing::ReadTraceLevels(trace);
    EXPECT_EQ(traced.origin_micros, (c.utc - 1) * 1'000'000LL) << c.args;
  }
}

TEST(StationZone, ANameThatIsNoZoneIsRefusedWithExitStatus2) {
  const struct {
    const char* zone;
    const char* args;
    const char* line;
  } cases[] = {
      {"Europe/Berln", "", "minutemark: TZ='Europe/Berln' is not a known time zone; "},
      {"Nowhere/City", "--code msf", "minutemark: TZ='Nowhere/City' is not a known time zone; "},
      {"UTC", "--zone Europe/Berln",
       "minutemark: --zone 'Europe/Berln' is not a known time zone; "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string errors = dir.path() + "/stderr";
    const BinaryRun run =
        RunBinary(c.zone, std::string(c.args) + " --output none --fast --minutes 1", errors);
    EXPECT_EQ(run.status, 2) << c.zone;
    EXPECT_TRUE(run.log.empty()) << c.zone;
    const std::string text = TextOf(errors);
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    EXPECT_NE(text.find("timedatectl list-timezones"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

// A zone other than the station's is said once; the station's is not.
TEST(StationZone, AnotherZoneIsSaidOnceAtTheStart) {
  const struct {
    const char* zone;
    const char* args;
    const char* said;
  } cases[] = {
      {"Europe/Dublin", "",
       "minutemark: DCF77 clocks expect the time of Europe/Berlin; sending the time of "
       "Europe/Dublin\n"},
      {"Europe/Paris", "--code jjy --zone Asia/Tokyo", ""},
      {"", "--code wwvb --zone America/New_York",
       "minutemark: WWVB clocks expect the summer time of America/Denver; sending the summer "
       "time of America/New_York\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string errors = dir.path() + "/stderr";
    const BinaryRun run = RunBinary(
        c.zone,
        std::string(c.args) + " --output none --fast --start '2026-07-01 12:00:00' --minutes 2",
        errors);
    EXPECT_EQ(run.status, 0) << c.args;
    EXPECT_EQ(TextOf(errors), c.said) << c.args;
  }
}

// Each leap second adds 1.0 s to --dut1 during the run: one that would carry
// it out of the code's range is refused before anything is sent.
TEST(StationZone, ADut1ThatALeapSecondAheadWouldCarryOutOfRangeIsRefused) {
  TempDir dir;
  const std::string errors = dir.path() + "/stderr";
  const BinaryRun run = RunBinary("Europe/London",
                                  "--code msf --dut1 0.5 --output none --fast --minutes 1 "
                                  "--start '2016-12-31 23:00:00'",
                                  errors);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.log.empty());
  EXPECT_EQ(TextOf(errors),
            "minutemark: --dut1 0.5 would be 1.5 after the leap second at the end of 2016-12-31, "
            "beyond msf's -0.8 to 0.8 (before an inserted leap second DUT1 is negative)\n");
  // After it, or with a DUT1 that stays in range, the run goes ahead.
  for (const char* args :
       {"--dut1 0.5 --start '2017-01-01 00:00:30'", "--dut1 -0.4 --start '2016-12-31 23:00:00'"}) {
    const BinaryRun ok = RunBinary("Europe/London", std::string("--code msf --output none --fast "
                                                                "--minutes 1 ") +
                                                        args);
    EXPECT_EQ(ok.status, 0) << args;
  }
}

// In --fast the trace is held back and written in large pieces; a run ended
// by a signal still leaves it whole, up to its closing time stamp.
TEST(FastTrace, IsWrittenWholeWhenASignalEndsTheRun) {
  TempDir dir;
  const std::string trace = dir.path() + "/run.vcd";
  const std::string command = "timeout --preserve-status -s TERM 0.5 '" MINUTEMARK_BINARY
                              "' --no-screen --output none --fast --minutes 525600 --trace '" +
                              trace + "' >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // SIGTERM ends it as Escape does
  const testing::TraceRead read = testing::ReadTrace(trace);
  EXPECT_EQ(read.problem, "");
  ASSERT_GT(read.reduced.size(), 1000u);
  // It ends with the closing stamp, at least 0.1 s after the stamp of the last change.
  std::ifstream in(trace);
  std::vector<std::int64_t> stamps;
  std::string last_line;
  for (std::string line; std::getline(in, line); last_line = line) {
    if (line.starts_with('#')) stamps.push_back(std::stoll(line.substr(1)));
  }
  ASSERT_TRUE(last_line.starts_with('#')) << last_line;
  ASSERT_GE(stamps.size(), 2u);
  EXPECT_GE(stamps.back(), stamps[stamps.size() - 2] + 100'000);
}

}  // namespace
}  // namespace minutemark
