// How a Linux run is steered: the clocks of --start/--offset and --fast, the
// minute limit, the frame kind and the headless log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/linux/linux_machine.h"
#include "machine/linux/log_console.h"
#include "machine/linux/signals.h"
#include "machine/linux/time_control_clocks.h"
#include "machine/local_time.h"
#include "scoped_zone.h"

namespace minutemark {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
// 2024-12-21 17:21:58.00 UTC.
constexpr std::int64_t kStart = 1734801718 * kSecond;

class RecordingPort final : public PortOutput {
 public:
  void Write(std::uint16_t, std::uint8_t value, std::int64_t micros) override {
    writes.push_back({micros, value});
  }
  std::vector<std::pair<std::int64_t, std::uint8_t>> writes;
};

class BaseClock final : public ProgramClock {
 public:
  std::int64_t NowMicros() override { return 1000; }
  bool WaitUntil(std::int64_t deadline, int) override {
    waited_for = deadline;
    return false;
  }
  std::int64_t waited_for = 0;
};

TEST(ShiftedClock, ReadsAndWaitsOnTheShiftedScale) {
  BaseClock base;
  ShiftedClock clock(base, -500'000);
  EXPECT_EQ(clock.NowMicros(), 1000 - 500'000);
  clock.WaitUntil(10'000, -1);
  EXPECT_EQ(base.waited_for, 10'000 + 500'000);
}

TEST(FastClock, JumpsToEachDeadlineAndNeverBack) {
  FastClock clock(kStart);
  EXPECT_FALSE(clock.WaitUntil(kStart + 10'000, -1));
  EXPECT_EQ(clock.NowMicros(), kStart + 10'000);
  clock.WaitUntil(kStart, -1);  // a deadline already passed
  EXPECT_EQ(clock.NowMicros(), kStart + 10'000);
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
    log_ = tmpfile();
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override { std::fclose(log_); }

  std::vector<std::string> LogLines() {
    std::rewind(log_);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, log_) != nullptr) lines.emplace_back(line);
    return lines;
  }

  SignalHandlers signals_;  // a fresh watch: no ending signal seen yet
  std::FILE* log_ = nullptr;
  FastClock clock_{kStart};
  RecordingPort port_;
};

TEST_F(HeadlessRunTest, MinuteLimitEndsJustAfterTheMarkWithTheLineAtRest) {
  LogConsole console(log_, clock_);
  RunSettings settings;
  settings.end_after_port_writes = 118 * 2 + 2;  // two minutes and the mark after them
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  ASSERT_EQ(port_.writes.size(), 118u * 2 + 2);
  EXPECT_EQ(port_.writes.back().second, 3);
  // Minutes begin at 17:21:59.50 and 17:22:59.50; the mark at 17:23:59.50.
  EXPECT_EQ(port_.writes[236].first, kStart + (1 + 120) * kSecond + 500'000);

  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);  // the two frames sent, and the one the mark began
  EXPECT_EQ(lines[0],
            "2024-12-21 17:23 00000000000000000000011000101111010010000101101001001001000\n");
  EXPECT_EQ(lines[1].substr(0, 17), "2024-12-21 17:24 ");
  EXPECT_EQ(lines[2].substr(0, 17), "2024-12-21 17:25 ");
}

TEST_F(HeadlessRunTest, StandardFramesCarryTheStartAndZoneBits) {
  LogConsole console(log_, clock_);
  RunSettings settings;
  settings.frame_kind = FrameKind::kStandard;
  settings.end_after_port_writes = 2;
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // UTC keeps no summer time: entry 18 (standard time) and entry 20 are set.
  EXPECT_EQ(lines[0].substr(0, 21 + 21), "2024-12-21 17:23 CET 000000000000000000101");
}

// Summer and standard time by the zone's offsets: in Ireland tzdata calls
// winter (GMT) the daylight-saving time, with a negative offset, yet the
// frames must name summer time in July and standard time in January.
TEST_F(HeadlessRunTest, StandardFramesNameSummerTimeByTheOffsetsOfTheZone) {
  testing::ScopedZone zone("Europe/Dublin");
  struct Case {
    LocalDateTime universal;         // the start, just before a second 59
    std::vector<std::string> lines;  // each line's minute and entries 16..20
  };
  const Case cases[] = {
      {{2026, 1, 15, 12, 0, 58}, {"2026-01-15 12:02 00101", "2026-01-15 12:03 00101"}},
      {{2026, 7, 15, 12, 0, 58}, {"2026-07-15 13:02 01001", "2026-07-15 13:03 01001"}},
      // Summer time begins at 01:00 GMT, announced in the hour before it ...
      {{2026, 3, 29, 0, 57, 58}, {"2026-03-29 00:59 10101", "2026-03-29 02:00 11001"}},
      // And ends at 01:00 GMT, 02:00 IST.
      {{2026, 10, 25, 0, 57, 58}, {"2026-10-25 01:59 11001", "2026-10-25 01:00 10101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    std::FILE* log = tmpfile();
    ASSERT_NE(log, nullptr);
    FastClock clock(MicrosOf(c.universal));
    LogConsole console(log, clock);
    RunSettings settings;
    settings.frame_kind = FrameKind::kStandard;
    settings.end_after_port_writes = 118 + 2;
    RecordingPort port;
    LinuxMachine machine(clock, console, port, "", settings);
    EXPECT_EQ(machine.Run(), 0);
    std::rewind(log);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, log) != nullptr) {
      const std::string text(line);
      const std::size_t digits = text.rfind(' ') + 1;
      lines.push_back(text.substr(0, 17) + text.substr(digits + 16, 5));
    }
    std::fclose(log);
    EXPECT_EQ(lines, c.lines);
  }
}

// A fast clock that stops at every tick, as a real clock's waits do.
class EveryTickClock final : public ProgramClock {
 public:
  explicit EveryTickClock(std::int64_t start) : now_(start) {}
  std::int64_t NowMicros() override { return now_; }
  bool WaitUntil(std::int64_t deadline, int) override {
    now_ = std::max(now_, deadline);
    ++waits;
    return false;
  }
  int waits = 0;

 private:
  std::int64_t now_;
};

// --fast skips the ticks at which nothing the program read can change: the
// same edges at the same moments, and the same frames, as a clock stopping
// at every hundredth, here across a change of summer time.
TEST_F(HeadlessRunTest, FastClockSkipsOnlyTicksAtWhichNothingChanges) {
  testing::ScopedZone zone("Europe/Berlin");
  const std::int64_t start = MicrosOf({2025, 3, 30, 0, 57, 58, 37});
  RunSettings settings;
  settings.frame_kind = FrameKind::kStandard;
  settings.end_after_port_writes = 118 * 4 + 2;
  struct Run {
    std::vector<std::pair<std::int64_t, std::uint8_t>> writes;
    std::string log;
  };
  const auto run = [&](ProgramClock& clock) {
    std::FILE* log = tmpfile();
    LogConsole console(log, clock);
    RecordingPort port;
    LinuxMachine machine(clock, console, port, "", settings);
    EXPECT_EQ(machine.Run(), 0);
    Run result{port.writes, ""};
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) result.log += static_cast<char>(c);
    std::fclose(log);
    return result;
  };
  EveryTickClock every_tick(start);
  FastClock fast(start);
  const Run reference = run(every_tick);
  const Run skipping = run(fast);
  ASSERT_EQ(reference.writes.size(), 118u * 4 + 2);
  EXPECT_EQ(skipping.writes, reference.writes);
  EXPECT_EQ(skipping.log, reference.log);
  EXPECT_NE(reference.log.find("2025-03-30 03:00 CEST"), std::string::npos) << reference.log;
  EXPECT_GT(every_tick.waits, 4 * 6000);
}

}  // namespace
}  // namespace minutemark
