// The picture of the minutes sent: its structure (a labelled group per
// second, the fields, the impaired seconds), that it is well-formed XML, and
// that it reaches its file whole or not at all.
#include "plot/minute_plot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "plot/plot_recorder.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

// A DCF77 minute from its 59 bits (the mark follows), named 2027-01-02T12:02.
MinuteShape Dcf77Minute() {
  const std::string bits = "00000000000000000000001000001010010001000001110000111001000";
  MinuteShape minute;
  minute.length = 60;
  for (int s = 0; s < 59; ++s) {
    minute.seconds[s] = ReducedFromStart(bits[s] == '1' ? 200 : 100, bits[s]);
  }
  return minute;
}

int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Every element closed in order: what a browser's XML parser first checks.
bool WellFormed(const std::string& svg) {
  std::vector<std::string> open;
  const std::regex tag("<(/?)([a-zA-Z]+)[^>]*?(/?)>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[2];
    if ((*it)[3] == "/") continue;
    if ((*it)[1] == "") {
      open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      return false;
    } else {
      open.pop_back();
    }
  }
  return open.empty();
}

TEST(MinutePlot, LabelsEverySecondNamesTheFieldsAndMarksTheImpaired) {
  PlottedMinute m{Dcf77Minute(), Dcf77Minute(), 1'798'891'259'500'000, "flip:30 & more"};
  m.sent.seconds[30] = ReducedFromStart(100, '0');  // bit 30 flipped
  const std::string svg = MinutePlotSvg({m, m}, decode::kDcf77Reader);
  EXPECT_TRUE(WellFormed(svg));
  EXPECT_EQ(Count(svg, "<g class=\"second[^\"]*\" data-second=\"\\d+\">"), 120);
  EXPECT_EQ(Count(svg, "class=\"second impaired\" data-second=\"30\""), 2);
  EXPECT_EQ(Count(svg, "class=\"second impaired\""), 2);
  for (const char* field : {">minute 2<", ">hour 12<", ">P1<", ">P3<", ">year 27<", ">mark<"}) {
    EXPECT_EQ(Count(svg, field), 2) << field;
  }
  EXPECT_NE(svg.find("DCF77 2027-01-02T12:02"), std::string::npos);
  EXPECT_NE(svg.find("impaired: flip:30 &amp; more"), std::string::npos);
  EXPECT_NE(svg.find("P2 (hour) parity"), std::string::npos);  // what a receiver reads
}

TEST(MinutePlot, ALeapMinuteHas61SecondsAndTheMarkMoves) {
  MinuteShape leap = Dcf77Minute();
  leap.length = 61;
  leap.seconds[59] = ReducedFromStart(100, '0');
  const std::string svg = MinutePlotSvg({{leap, leap, 0, ""}}, decode::kDcf77Reader);
  EXPECT_EQ(Count(svg, "data-second=\"\\d+\""), 61);
  EXPECT_EQ(Count(svg, ">leap<"), 1);
  EXPECT_EQ(Count(svg, ">mark<"), 1);
}

// Stands for the faults: flips second 30 of every minute.
class FlipThirty final : public MinuteFilter {
 public:
  void FilterMinute(MinuteShape& minute) override {
    minute.seconds[30] = ReducedFromStart(200, '1');
  }
};

TEST(PlotRecorder, WritesOnceItsMinutesAreSentAndPassesEachMinuteOn) {
  TempDir dir;
  const std::string path = dir.path() + "/run.svg";
  FlipThirty faults;
  PlotRecorder recorder(
      path, 2, decode::kDcf77Reader, &faults, [] { return 0; }, [] { return "flip:30"; });
  for (int i = 0; i < 2; ++i) {
    MinuteShape minute = Dcf77Minute();
    recorder.FilterMinute(minute);
    EXPECT_EQ(minute.seconds[30].reduced[0].end_ms, 200);  // the faults still apply
  }
  EXPECT_FALSE(std::filesystem::exists(path));  // minute 2 is not sent yet
  MinuteShape third = Dcf77Minute();
  recorder.FilterMinute(third);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(recorder.problem(), "");
  EXPECT_EQ(recorder.Finish(), "");  // written once
  const std::string svg = ReadFile(dir.path() + "/run.svg");
  EXPECT_EQ(Count(svg, "data-second=\"\\d+\""), 120);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(PlotRecorder, AtTheEndOfAShortRunWritesTheWholeMinutesItCaught) {
  TempDir dir;
  std::int64_t now = 0;  // the program clock, which the minutes start from
  PlotRecorder recorder(
      dir.path() + "/short.svg", 5, decode::kDcf77Reader, nullptr, [&now] { return now; }, nullptr);
  EXPECT_EQ(recorder.Finish(), "");  // nothing caught, nothing written
  EXPECT_FALSE(recorder.written());
  for (int i = 0; i < 2; ++i) {
    MinuteShape minute = Dcf77Minute();
    recorder.FilterMinute(minute);  // begin at 0.5 s and 60.5 s
    now += 60'000'000;
  }
  now = 60'600'000;  // the second minute's first second: only the first is whole
  EXPECT_EQ(recorder.Finish(), "");
  EXPECT_EQ(Count(ReadFile(dir.path() + "/short.svg"), "data-second=\"\\d+\""), 60);
}

TEST(WriteAtomically, LeavesTheFileWholeOrAsItWas) {
  TempDir dir;
  const std::string path = dir.Put("old.svg", "old");
  EXPECT_EQ(WriteAtomically(path, "new"), "");
  EXPECT_EQ(ReadFile(dir.path() + "/old.svg"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IROTH, 0u);  // as readable as any file the program writes
  const std::string missing = dir.path() + "/none/x.svg";
  EXPECT_EQ(WriteAtomically(missing, "x").rfind("cannot write --plot " + missing + ": ", 0), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(CheckPlotPath, RefusesAFileThatCannotBeWritten) {
  TempDir dir;
  EXPECT_NO_THROW(CheckPlotPath(dir.path() + "/x.svg"));
  const std::string cases[] = {dir.path() + "/none/x.svg", dir.path(), dir.Put("f", "") + "/x.svg"};
  for (const std::string& path : cases) {
    EXPECT_THROW(CheckPlotPath(path), std::runtime_error) << path;
  }
}

}  // namespace
}  // namespace minutemark
