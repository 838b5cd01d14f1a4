// How a Linux run is steered: the clocks of --start/--offset and --fast, the
// minute limit, the frame kind and the headless log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/linux/linux_machine.h"
#include "machine/linux/log_console.h"
#include "machine/linux/signals.h"
#include "machine/linux/time_control_clocks.h"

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
  settings.minutes = 2;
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
  settings.minutes = 1;
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // UTC keeps no summer time: entry 18 (standard time) and entry 20 are set.
  EXPECT_EQ(lines[0].substr(0, 21 + 21), "2024-12-21 17:23 CET 000000000000000000101");
}

}  // namespace
}  // namespace minutemark
