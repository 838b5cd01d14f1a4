#include "platform/linux/run_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/paced_console.h"
#include "tests/support/hand_clock.h"
#include "tests/support/micros.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

constexpr std::int64_t kMs = 1000;
using testing::HandClock;
using testing::kSecond;
constexpr std::int64_t kStart = 1735689629 * kSecond + kSecond / 2;  // 2025-01-01 00:00:29.5 UTC

// Keeps row 1 of every screen drawn.
class RecordingConsole final : public Console {
 public:
  void Draw(const TextScreen& screen) override { drawn.emplace_back(screen.row(1).data(), 3); }
  KeyReader& keys() override { return keys_; }
  std::vector<std::string> drawn;

 private:
  KeyReader keys_{-1};
};

void Show(TextScreen& screen, const char* text) {
  screen.MoveCursor(1, 1);
  screen.WriteText(TextView(text, 3), Ending::kNone);
}

TEST(PacedConsole, DrawsAtMostOncePerIntervalAndFlushesTheLastState) {
  std::int64_t wall = 0;
  RecordingConsole terminal;
  PacedConsole paced(terminal, 50 * kMs, [&wall] { return wall; });
  TextScreen screen;
  const std::pair<std::int64_t, const char*> draws[] = {
      {0, "aaa"}, {10 * kMs, "bbb"}, {49 * kMs, "ccc"}, {50 * kMs, "ddd"}, {60 * kMs, "eee"}};
  for (const auto& [at, text] : draws) {
    wall = at;
    Show(screen, text);
    paced.Draw(screen);
  }
  EXPECT_EQ(terminal.drawn, (std::vector<std::string>{"aaa", "ddd"}));
  Show(screen, "fff");  // changed after it was held: the state at the end is drawn
  paced.Flush();
  paced.Flush();  // nothing held any more
  EXPECT_EQ(terminal.drawn, (std::vector<std::string>{"aaa", "ddd", "fff"}));
}

TEST(PacedKeyClock, LooksAtTheKeyboardOncePerIntervalAndWaitsAsItsBase) {
  HandClock base(0);
  base.jumps = true;
  std::int64_t wall = 0;
  PacedKeyClock clock(base, 1000, [&wall] { return wall; });
  EXPECT_TRUE(clock.Jumps());
  for (const std::int64_t at : {0, 400, 999, 1000, 1500, 2100}) {
    wall = at;
    clock.WaitUntil(at * 7, 5);
    EXPECT_EQ(clock.NowMicros(), at * 7);
  }
  clock.WaitUntil(20'000, -1);  // no keyboard: nothing to look at
  EXPECT_EQ(base.waited_on, (std::vector<int>{5, -1, -1, 5, -1, 5, -1}));
}

TEST(RunProgress, TellsTheDateTheShareTheRateAndTheTimeLeft) {
  testing::ScopedZone zone("UTC");
  // 2025-01-01 00:00:29.5: the first mark 30 s on, then ten minutes, 630 s in all.
  HandClock clock(kStart);
  clock.jumps = true;
  std::int64_t wall = 0;
  RunProgress progress(clock, 10, [&wall] { return wall; });
  wall = 249 * kMs;
  EXPECT_FALSE(progress.Update());
  EXPECT_EQ(progress.text(), "");
  wall = 500 * kMs;  // 157.5 s of signal in half a second: 5.25 minutes a second
  clock.Advance(157 * kSecond + kSecond / 2);
  ASSERT_TRUE(progress.Update());
  EXPECT_EQ(progress.text(), "2025-01-01 00:03  25 %  5 min/s  2 s left");
  wall = 600 * kMs;  // the line is renewed four times a second, no more
  EXPECT_FALSE(progress.Update());
}

TEST(RunProgress, DurationsReadAsAPersonWrites) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 s"},      {59, "59 s"},      {60, "1:00"},
      {3599, "59:59"}, {3600, "1:00:00"}, {90061, "25:01:01"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

// A run of ten minutes on a jumping clock, its progress line written to a
// stream in memory that the test reads back once it is closed.
class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLineTest() : out(open_memstream(&buffer, &size)) { clock.jumps = true; }
  ~ProgressLineTest() override {
    Written();
    std::free(buffer);
  }
  std::string Written() {
    if (out != nullptr) std::fclose(out);
    out = nullptr;
    return std::string(buffer, size);
  }

  testing::ScopedZone zone{"UTC"};
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out;
  HandClock clock{kStart};
  std::int64_t wall = 0;
  RunProgress progress{clock, 10, [this] { return wall; }};
};

TEST_F(ProgressLineTest, RewritesItsLineInPlaceAndErasesItAtTheEnd) {
  ASSERT_NE(out, nullptr);
  RecordingConsole log;
  TextScreen screen;
  {
    ProgressLine line(log, progress, out);
    line.Draw(screen);  // too soon for a line
    wall = 500 * kMs;
    clock.Advance(157 * kSecond + kSecond / 2);
    line.Draw(screen);
    wall = 30 * kSecond;  // a slower rate: a shorter line, blanked to the old one's end
    clock.Advance(30 * kSecond);
    line.Draw(screen);
    EXPECT_EQ(log.drawn.size(), 3U);  // every draw reaches the console behind it
  }
  const std::string first = "2025-01-01 00:03  25 %  5 min/s  2 s left";
  const std::string second = "2025-01-01 00:03  29 %  0 min/s  1:11 left";
  EXPECT_EQ(Written(), "\r" + first + "\r" + "\r" + second + "\r" + "\r" +
                           std::string(second.size(), ' ') + "\r");
}

// Without a screen the console behind is never drawn: the log's lines reach
// it through the progress line, and the line is renewed at them.
TEST_F(ProgressLineTest, PassesTheLogOnAndRenewsAtItsLinesWithoutAScreen) {
  class LogOnly final : public Console {
   public:
    void Draw(const TextScreen&) override {}
    void LogMinute(const std::string& line) override { lines.push_back(line); }
    bool ShowsScreen() const override { return false; }
    KeyReader& keys() override { return keys_; }
    std::vector<std::string> lines;

   private:
    KeyReader keys_{-1};
  };
  ASSERT_NE(out, nullptr);
  LogOnly log;
  {
    ProgressLine line(log, progress, out);
    EXPECT_FALSE(line.ShowsScreen());
    wall = 500 * kMs;
    clock.Advance(157 * kSecond + kSecond / 2);
    line.LogMinute("a minute");
    line.LogMinute("the next");  // too soon for another renewal
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a minute", "the next"}));
  const std::string shown = "2025-01-01 00:03  25 %  5 min/s  2 s left";
  EXPECT_EQ(Written(), "\r" + shown + "\r" + "\r" + std::string(shown.size(), ' ') + "\r");
}

}  // namespace
}  // namespace minutemark
