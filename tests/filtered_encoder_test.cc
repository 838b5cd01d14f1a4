#include "control/filtered_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/program.h"
#include "tests/support/micros.h"
#include "tests/support/sim_helpers.h"

namespace minutemark {
namespace {

using testing::At;
using testing::Pulses;
using testing::Row;

using testing::kSecond;

// Takes second 5's pulse away and makes second 21's 300 ms long, and notes
// when it was asked.
class Faulty final : public MinuteFilter {
 public:
  explicit Faulty(SimulatedMachine& machine) : machine_(machine) {}
  void FilterMinute(MinuteShape& minute) override {
    asked.push_back(machine_.now());
    minute.seconds[5].count = 0;
    minute.seconds[21] = ReducedFromStart(300, 'X');
  }
  std::vector<std::int64_t> asked;

 private:
  SimulatedMachine& machine_;
};

// The filter sees every minute, the first one too, in the second before it,
// and the port sends what it made of it; the screen shows the true minute.
TEST(FilteredEncoder, EachMinuteIsSentAsTheFilterLeftItAndShownAsBuilt) {
  const LocalDateTime start{2024, 12, 21, 17, 21, 58};
  SimulatedMachine clean(start);
  SimulatedMachine machine(start);
  Faulty filter(machine);
  std::vector<std::string> status_lines, clean_status_lines;
  auto watch = [](SimulatedMachine& m, std::vector<std::string>& lines) {
    m.OnPortWrite([&m, &lines](const SimulatedMachine::PortEvent& e) {
      if (e.value == 3) lines.push_back(Row(m, 1) + "|" + Row(m, 3));
    });
  };
  watch(clean, clean_status_lines);
  watch(machine, status_lines);
  const std::int64_t end = At(2024, 12, 21, 17, 23, 59, 40);
  clean.RunUntil(end);
  machine.RunFor(end - machine.now(), [&] {
    RunProgram(machine, kDcf77Code, kDcf77Seconds, FrameKind::kPlain, &filter);
  });

  // Built at 17:21:59 by the start-up, at 17:22:59 and 17:23:59 by the
  // minute cycle.
  ASSERT_EQ(filter.asked.size(), 3u);
  for (int m = 0; m < 3; ++m) {
    const std::int64_t second_59 = At(2024, 12, 21, 17, 21 + m, 58, 50);
    EXPECT_GE(filter.asked[m], second_59);
    EXPECT_LT(filter.asked[m], second_59 + kSecond);
  }
  const auto pulses = Pulses(machine.port_log());
  const auto clean_pulses = Pulses(clean.port_log());
  ASSERT_EQ(clean_pulses.size(), 2u * 59);
  ASSERT_EQ(pulses.size(), 2u * 58);
  for (int m = 0; m < 2; ++m) {
    const std::size_t first = 58u * m;
    EXPECT_EQ(pulses[first + 4].start, clean_pulses[59u * m + 4].start);
    EXPECT_EQ(pulses[first + 5].start, clean_pulses[59u * m + 6].start);  // 5 has none
    EXPECT_NEAR(static_cast<double>(pulses[first + 20].width), 300'000, 11'000);
  }
  // Row 1 shows the symbol of the true minute after each pulse; row 3 the frame.
  std::vector<std::string> clean_without_5;
  for (std::size_t i = 0; i < clean_status_lines.size(); ++i) {
    if (i % 59 != 5) clean_without_5.push_back(clean_status_lines[i]);
  }
  ASSERT_EQ(status_lines.size(), clean_without_5.size());
  for (std::size_t i = 0; i < status_lines.size(); ++i) {
    EXPECT_EQ(status_lines[i], clean_without_5[i]) << i;
  }
}

}  // namespace
}  // namespace minutemark
