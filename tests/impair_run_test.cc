// The real program with --impair: fast runs into a trace or a WAV, read back
// apart from the writers. Each fault changes its seconds of its minute and
// nothing else; the same seed gives the same files; noise has its ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/carrier_envelope.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_read.h"
#include "tests/support/wav_reader.h"

namespace minutemark {
namespace {

using testing::ReadTrace;
using testing::SecondsOf;
using testing::TraceRead;

// Three whole minutes from 23:58 on, and the mark that closes them.
constexpr const char* kStart = "2024-12-31 23:57:58";
constexpr int kSeconds = 181;

struct RunResult {
  int status = -1;
  std::string log;   // standard output
  std::string file;  // the trace or the WAV
};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program with `args`, fast, from kStart, three minutes, into `file`.
RunResult RunMinutemark(const TempDir& dir, const std::string& args,
                        const std::string& output = "") {
  const std::string file = dir.path() + "/out";
  const std::string where = output.empty() ? "--output none --trace " + file : output + file;
  const std::string command =
      "TZ=Europe/Berlin " MINUTEMARK_BINARY " --no-screen --fast --start '" + std::string(kStart) +
      "' --minutes 3 " + where + " " + args + " >" + dir.path() + "/log 2>&1 </dev/null";
  RunResult run;
  run.status = std::system(command.c_str());
  run.log = Contents(dir.path() + "/log");
  run.file = file;
  return run;
}

// The reductions of each second of the trace, from its first edge (second
// 00 of the first minute) on.
std::vector<std::string> SecondsOfTrace(const std::string& path) {
  const TraceRead trace = ReadTrace(path);
  EXPECT_EQ(trace.problem, "");
  if (trace.reduced.empty()) return {};
  return SecondsOf(trace, trace.reduced.front().start_us, kSeconds);
}

struct Span {
  int start, end;
};
std::vector<Span> SpansOf(const std::string& text) {
  std::vector<Span> spans;
  std::istringstream in(text);
  Span span;
  char dash;
  while (in >> span.start >> dash >> span.end) spans.push_back(span);
  return spans;
}

TEST(ImpairedRun, EachFaultChangesItsSecondsOfItsMinuteAndNothingElse) {
  TempDir dir;
  const RunResult clean = RunMinutemark(dir, "");
  ASSERT_EQ(clean.status, 0) << clean.log;
  const std::vector<std::string> before = SecondsOfTrace(clean.file);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kSeconds));
  ASSERT_EQ(before[59], "");  // the mark before 23:59
  ASSERT_EQ(before[61], "0-100");

  struct Case {
    const char* fault;
    int first, last;  // the seconds that change, from the first second 00
    // What a changed second holds, given what it held; null: any change.
    std::string (*after)(const std::string& before);
  };
  auto other_bit = [](const std::string& b) -> std::string {
    return b == "0-100" ? "0-200" : "0-100";
  };
  const Case cases[] = {
      {"flip:30@2", 90, 90, other_bit},
      {"parity@2", 88, 88, other_bit},
      {"parity:3@3", 178, 178, other_bit},
      {"drop:17@2", 77, 77, [](const std::string&) -> std::string { return ""; }},
      {"drop-mark@2", 119, 119, [](const std::string&) -> std::string { return "0-100"; }},
      {"outage:10@2", 60, 69, [](const std::string&) -> std::string { return "0-1000"; }},
      {"outage:70:off@2", 60, 129, [](const std::string&) -> std::string { return "0-1000"; }},
      {"stretch:50@2", 60, 118, nullptr},
      {"stretch:-50@3", 120, 178, nullptr},
      {"jitter:40@2", 60, 118, nullptr},
  };
  for (const Case& c : cases) {
    const RunResult run = RunMinutemark(dir, std::string("--impair ") + c.fault);
    ASSERT_EQ(run.status, 0) << c.fault << ": " << run.log;
    const std::vector<std::string> after = SecondsOfTrace(run.file);
    ASSERT_EQ(after.size(), before.size()) << c.fault;
    int changed = 0;
    for (int s = 0; s < kSeconds; ++s) {
      const bool inside = s >= c.first && s <= c.last;
      if (!inside) {
        EXPECT_EQ(after[s], before[s]) << c.fault << ", second " << s;
        continue;
      }
      changed += after[s] != before[s];
      if (c.after) {
        EXPECT_EQ(after[s], c.after(before[s])) << c.fault << ", second " << s;
      }
    }
    // Stretch and jitter move every reduction, a few by less than a tick.
    EXPECT_GE(changed, c.after ? c.last - c.first + 1 : (c.last - c.first) / 2) << c.fault;
  }
}

// Stretch and jitter move each edge by what they ask, to the millisecond.
TEST(ImpairedRun, StretchAndJitterMoveEdgesByWhatTheyAsk) {
  TempDir dir;
  const std::vector<std::string> before = SecondsOfTrace(RunMinutemark(dir, "").file);
  const std::vector<std::string> stretched =
      SecondsOfTrace(RunMinutemark(dir, "--impair stretch:5@2").file);
  const std::vector<std::string> jittered =
      SecondsOfTrace(RunMinutemark(dir, "--impair jitter:40@2 --seed 3").file);
  int worst = 0;
  for (int s = 60; s < 119; ++s) {
    const std::vector<Span> clean = SpansOf(before[s]);
    const std::vector<Span> longer = SpansOf(stretched[s]);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(longer.size(), 1u) << stretched[s];
    EXPECT_EQ(longer[0].start, 0);
    EXPECT_EQ(longer[0].end - clean[0].end, 5) << s;
    // A start moved early shows as a reduction at the end of the second before.
    const std::vector<Span> moved = SpansOf(jittered[s]);
    ASSERT_FALSE(moved.empty()) << s;
    const int end = moved.front().start == 0 ? moved.front().end : -1;
    if (end >= 0) worst = std::max(worst, std::abs(end - clean[0].end));
  }
  EXPECT_LE(worst, 40);
  EXPECT_GE(worst, 20);  // jitter that moves nothing would pass the rest
}

TEST(ImpairedRun, TheLogMarksTheImpairedMinutesAndShowsTheTrueFrame) {
  TempDir dir;
  const RunResult clean = RunMinutemark(dir, "");
  const RunResult run = RunMinutemark(dir, "--impair flip:30@2 --impair drop-mark@2,3");
  ASSERT_EQ(run.status, 0) << run.log;
  std::istringstream clean_lines(clean.log), lines(run.log);
  std::vector<std::string> marks;
  for (std::string line, clean_line;
       std::getline(lines, line) && std::getline(clean_lines, clean_line);) {
    // Without its mark, the line is the clean run's: the true frame.
    const std::size_t note = line.find("[impaired:");
    const std::size_t end = line.find("] ", note);
    if (note == std::string::npos || end == std::string::npos) {
      EXPECT_EQ(line, clean_line);
      marks.push_back("-");
      continue;
    }
    EXPECT_EQ(line.substr(0, note) + line.substr(end + 2), clean_line);
    marks.push_back(line.substr(note, end + 1 - note));
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"-", "[impaired: flip:30 drop-mark]",
                                             "[impaired: drop-mark]", "-"}));
}

TEST(ImpairedRun, TheSameSeedMakesTheSameFilesAndAnotherOthers) {
  TempDir dir;
  auto file_of = [&](const std::string& args, const std::string& output = "") {
    const RunResult run = RunMinutemark(dir, args, output);
    EXPECT_EQ(run.status, 0) << run.log;
    return Contents(run.file);
  };
  const std::string jitter = "--impair jitter:30 --impair stretch:-20@2 --seed ";
  EXPECT_EQ(file_of(jitter + "7"), file_of(jitter + "7"));
  EXPECT_NE(file_of(jitter + "7"), file_of(jitter + "8"));
  const std::string wav = "--output wav:";
  const std::string noise = "--carrier 15500 --minutes 1 --impair noise:10 --impair fade:6 --seed ";
  const std::string first = file_of(noise + "7", wav);
  EXPECT_GT(first.size(), 1'000'000u);
  EXPECT_EQ(first, file_of(noise + "7", wav));
  EXPECT_NE(first, file_of(noise + "8", wav));
}

TEST(ImpairedRun, NoiseInAWavHasItsSignalToNoiseRatio) {
  TempDir dir;
  const RunResult run = RunMinutemark(dir, "--minutes 1 --impair noise:20", "--output wav:");
  ASSERT_EQ(run.status, 0) << run.log;
  const testing::WavFile wav = testing::ReadWav(run.file);
  ASSERT_EQ(wav.problem, "");
  testing::SnrMeter meter(wav.rate, 77500);
  meter.Feed(testing::WavSamples(run.file, 0, wav.data_bytes / 2));
  EXPECT_NEAR(meter.SnrDb(), 20, 1);
}

// Faults change the signal, never the time it is sent on: with every edge
// moved by jitter, a run of N minutes still sends and logs each of them, and
// N + 1 lines (the mark that closes the last). A carrier held reduced
// through the last minute's mark still ends the run then, and no reduction
// is cut to nothing.
TEST(ImpairedRun, FaultsNeverChangeTheMinutesSentNorTheirCount) {
  TempDir dir;
  // The frames' lines; the notice of a zone other than the station's is none.
  const auto lines = [](const std::string& log) {
    int frames = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) frames += !line.starts_with("minutemark: ");
    return frames;
  };
  for (const char* code : {"dcf77", "msf", "wwvb", "jjy"}) {
    const RunResult jittered =
        RunMinutemark(dir, std::string("--code ") + code +
                               " --start '2026-10-01 00:00:00' --minutes 200 --impair jitter:1");
    ASSERT_EQ(jittered.status, 0) << code << ": " << jittered.log;
    EXPECT_EQ(lines(jittered.log), 201) << code;
  }

  struct Case {
    const char* faults;
    std::int64_t end_us;  // the trace ends by then: the end of second 00 after the minutes
  };
  // Two minutes from 23:57:58: second 00 of the third begins at 121.5 s.
  const Case cases[] = {
      {"--impair outage:60", 122'500'000},      {"--impair outage:60@3", 122'500'000},
      {"--impair outage:120:off", 122'500'000}, {"--impair jitter:500", 122'500'000},
      {"--impair stretch:-999", 122'500'000},
  };
  for (const Case& c : cases) {
    const RunResult run = RunMinutemark(dir, std::string("--minutes 2 ") + c.faults);
    ASSERT_EQ(run.status, 0) << c.faults << ": " << run.log;
    EXPECT_EQ(lines(run.log), 3) << c.faults << ": " << run.log;
    const TraceRead trace = ReadTrace(run.file);
    EXPECT_EQ(trace.problem, "") << c.faults;
    EXPECT_LE(trace.end_us, c.end_us) << c.faults;
    for (const auto& span : trace.reduced) EXPECT_GT(span.end_us, span.start_us) << c.faults;
  }
}

}  // namespace
}  // namespace minutemark
