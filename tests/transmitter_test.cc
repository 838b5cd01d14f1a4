#include "control/transmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/frame_decode.h"
#include "tests/support/sim_helpers.h"

namespace minutemark {
namespace {

using testing::At;
using testing::kSecond;
using testing::kStep;
using testing::Pulse;
using testing::Pulses;
using testing::Row;

// The entry a pulse carries, from its width: exactly 0.1 s or 0.2 s.
int EntryOf(const Pulse& p) {
  if (p.width == 100'000) return 0;
  if (p.width == 200'000) return 1;
  ADD_FAILURE() << "pulse of " << p.width << " us at " << p.start;
  return -1;
}

MinuteFrame FrameOf(const std::vector<Pulse>& pulses, std::size_t first) {
  return testing::FrameOfPulses(pulses, first, EntryOf);
}

TEST(Transmitter, SendsOneMinuteAsFiftyNinePulsesCarryingTheFrameOnRowThree) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
  std::string frame_at_minute_start;
  machine.OnPortWrite([&](const SimulatedMachine::PortEvent& e) {
    if (frame_at_minute_start.empty() && e.value == 0) frame_at_minute_start = Row(machine, 3);
  });
  // Second 00 of 17:22 begins when the rounded time text turns, at 17:21:59.50.
  const std::int64_t minute_start = At(2024, 12, 21, 17, 21, 59, 50);
  machine.RunUntil(minute_start + 60 * kSecond - kStep);

  const auto pulses = Pulses(machine.port_log());
  ASSERT_EQ(machine.port_log().size(), 2u * 59);
  ASSERT_EQ(pulses.size(), 59u);
  for (int i = 0; i < 59; ++i) {
    EXPECT_GE(pulses[i].start, minute_start + i * kSecond) << "second " << i;
    EXPECT_LE(pulses[i].start, minute_start + i * kSecond + 2 * kStep) << "second " << i;
    EXPECT_EQ(machine.port_log()[2 * i].address, 0x378);
  }
  // Second 59 (from 17:22:58.50) has no write: the port stays at 3.
  EXPECT_LT(machine.port_log().back().micros, minute_start + 58 * kSecond + 300'000);
  EXPECT_EQ(machine.port_log().back().value, 3);

  const MinuteFrame sent = FrameOf(pulses, 0);
  EXPECT_EQ(Digits(sent), frame_at_minute_start);
  const auto decoded = Decode(sent);
  EXPECT_EQ(decoded.hour * 100 + decoded.minute, 1723);  // valid at the mark that follows
  EXPECT_TRUE(decoded.parities_ok);
}

TEST(Transmitter, CaretFollowsTheEntryAndColumn59IsRubbedOutAtSecond0) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
  std::vector<std::string> marker_rows;  // row 4 at each pulse start
  machine.OnPortWrite([&](const SimulatedMachine::PortEvent& e) {
    if (e.value == 0) marker_rows.push_back(Row(machine, 4));
  });
  machine.RunUntil(At(2024, 12, 21, 17, 23, 0));  // into the second minute
  ASSERT_GE(marker_rows.size(), 60u);
  for (std::size_t n = 0; n < marker_rows.size(); ++n) {
    const std::size_t i = n % 59;
    EXPECT_EQ(marker_rows[n], std::string(i, ' ') + "^") << "pulse " << n;
  }
}

TEST(Transmitter, StatusLineShowsDateTimeAndEntryAndKeepsTheLastEntryInSecond59) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
  machine.RunUntil(At(2024, 12, 21, 17, 22, 4, 90));  // second 05, after its pulse
  const std::string entry5 = std::to_string(testing::FrameOnScreen(machine)[5]);
  EXPECT_EQ(Row(machine, 1), "12-21-2024    17:22:05 = " + entry5);
  EXPECT_EQ(machine.screen().row(1)[26], ' ');  // the number's trailing blank
  EXPECT_EQ(Row(machine, 2), "");

  SimulatedMachine minute_mark({2024, 12, 21, 17, 21, 59}, kStep);
  minute_mark.RunUntil(At(2024, 12, 21, 17, 22, 59, 20));  // second 59
  const MinuteFrame sent = FrameOf(Pulses(minute_mark.port_log()), 0);
  EXPECT_EQ(Row(minute_mark, 1), "12-21-2024    17:22:59 = " + std::to_string(sent[58]));
  // Row 3 already holds the frame of the next minute, announcing 17:24.
  const auto next = Decode(testing::FrameOnScreen(minute_mark));
  EXPECT_EQ(next.hour * 100 + next.minute, 1724);
}

// Every frame announces the minute mark that follows it, also across
// midnight and a year's end, and every second starts one second after the last.
TEST(Transmitter, ThreeMinutesAcrossAYearsEndKeepTheRhythmAndAnnounceTheNextMark) {
  SimulatedMachine machine({2024, 12, 31, 23, 58, 59}, kStep);
  const std::int64_t first = At(2024, 12, 31, 23, 58, 59, 50);
  machine.RunUntil(first + 3 * 60 * kSecond - kStep);
  const auto pulses = Pulses(machine.port_log());
  ASSERT_EQ(pulses.size(), 3u * 59);
  for (std::size_t n = 1; n < pulses.size(); ++n) {
    const std::int64_t gap = n % 59 == 0 ? 2 * kSecond : kSecond;  // second 59 has none
    EXPECT_NEAR(pulses[n].start - pulses[n - 1].start, gap, 2 * kStep) << "pulse " << n;
  }
  struct Mark {
    int year, month, day, hour, minute;
  };
  const Mark marks[] = {{25, 1, 1, 0, 0}, {25, 1, 1, 0, 1}, {25, 1, 1, 0, 2}};
  for (int m = 0; m < 3; ++m) {
    const auto d = Decode(FrameOf(pulses, 59 * m));
    EXPECT_TRUE(d.parities_ok);
    EXPECT_EQ(d.year, marks[m].year) << "minute " << m;
    EXPECT_EQ(d.month, marks[m].month) << "minute " << m;
    EXPECT_EQ(d.day, marks[m].day) << "minute " << m;
    EXPECT_EQ(d.weekday, 3) << "minute " << m;  // 1 January 2025 is a Wednesday
    EXPECT_EQ(d.hour * 100 + d.minute, marks[m].hour * 100 + marks[m].minute) << "minute " << m;
  }
}

TEST(Transmitter, EscapeLeavesThePortAtItsLastValue) {
  struct Case {
    const char* when;
    std::int64_t at;
    std::uint8_t last;
  };
  const Case cases[] = {
      {"during the pulse of second 3", At(2024, 12, 21, 17, 22, 2, 55), 0},
      {"between pulses", At(2024, 12, 21, 17, 22, 2, 90), 3},
      {"in second 59", At(2024, 12, 21, 17, 22, 58, 70), 3},
  };
  for (const Case& c : cases) {
    SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
    machine.ScheduleKey(c.at, testing::Key(27));
    const auto result = machine.RunUntil(At(2024, 12, 21, 17, 25, 0));
    ASSERT_TRUE(result.program_ended) << c.when;
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_LT(machine.now(), c.at + 5 * kStep) << c.when;
    EXPECT_EQ(machine.port_log().back().value, c.last) << c.when;
  }
}

TEST(Transmitter, APulseRunningThroughMidnightEndsOnTime) {
  // A late start (a busy machine) puts the pulse of second 00 across midnight.
  SimulatedMachine machine({2024, 12, 31, 23, 59, 59}, kStep);
  machine.ScheduleClockStep(At(2024, 12, 31, 23, 59, 59, 49), 450'000);
  machine.RunUntil(At(2025, 1, 1, 0, 0, 1));
  const auto pulses = Pulses(machine.port_log());
  ASSERT_GE(pulses.size(), 2u);
  EXPECT_LT(pulses[0].start, At(2025, 1, 1, 0, 0, 0));
  EXPECT_EQ(EntryOf(pulses[0]), 0);  // entry 0 is always 0: 0.1 s
  EXPECT_NEAR(pulses[1].start, At(2025, 1, 1, 0, 0, 0, 50), 2 * kStep);
}

TEST(Transmitter, AClockSteppedBackByAnHourGivesUpTheMinuteAndTheNextMarkIsOnTime) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
  const std::int64_t step_at = At(2024, 12, 21, 17, 22, 4, 55);  // in the pulse of second 05
  machine.ScheduleClockStep(step_at, -3600 * kSecond);
  const std::int64_t next_mark = At(2024, 12, 21, 16, 22, 59, 50);
  machine.RunFor(step_at - machine.now() + next_mark - (step_at - 3600 * kSecond) + 2500'000);
  const auto pulses = Pulses(machine.port_log());
  ASSERT_EQ(pulses.size(), 6u + 3);
  // The pulse of second 05 keeps its length (the texts still read second
  // 05); second 06 reads another minute, and nothing is sent until the mark
  // of the minute the clock reads now.
  const std::int64_t width = pulses[5].width + 3600 * kSecond;  // as the clock was set
  EXPECT_TRUE(width == 100'000 || width == 200'000) << width;
  EXPECT_EQ(pulses[6].start, next_mark);
  EXPECT_EQ(pulses[8].start, next_mark + 2 * kSecond);
}

// When the clock no longer reads the second or the minute being sent, the
// minute in progress is given up and the program finds second 59 again: the
// next minute mark comes on time and its frame announces the right minute,
// whatever the step, whole minutes and hours included. A second that only
// begins late keeps its minute. The machine does not foresee the steps: it
// sees them when it next wakes, at an edge or a turn of the texts.
TEST(Transmitter, AStallOrAStepOfTheClockCostsAtMostTheMinuteItHits) {
  struct Case {
    const char* what;
    std::int64_t at, delta;   // the clock jumps by delta once it reads `at`
    bool minute_lost;         // the minute it hits is abandoned
    std::int64_t next_whole;  // where the next whole minute begins on the clock
    int announces;            // hour * 100 + minute of that minute's frame
  };
  const Case cases[] = {
      {"a stall of 5 s in second 21", At(2024, 12, 21, 17, 22, 20, 0), 5 * kSecond, true,
       At(2024, 12, 21, 17, 22, 59, 50), 1724},
      {"a stall of 5 s in second 59, the next frame built", At(2024, 12, 21, 17, 22, 59, 0),
       5 * kSecond, true, At(2024, 12, 21, 17, 23, 59, 50), 1725},
      {"a stall of 5 s before the first second 00", At(2024, 12, 21, 17, 21, 59, 20), 5 * kSecond,
       true, At(2024, 12, 21, 17, 22, 59, 50), 1724},
      {"the clock stepped back by 30 s", At(2024, 12, 21, 17, 22, 20, 0), -30 * kSecond, true,
       At(2024, 12, 21, 17, 21, 59, 50), 1723},
      {"a second begun 0.6 s late", At(2024, 12, 21, 17, 22, 20, 40), 600'000, false,
       At(2024, 12, 21, 17, 22, 59, 50), 1724},
      {"the clock stepped on by 60 s", At(2024, 12, 21, 17, 22, 20, 0), 60 * kSecond, true,
       At(2024, 12, 21, 17, 23, 59, 50), 1725},
      {"the clock stepped back by 60 s", At(2024, 12, 21, 17, 22, 20, 0), -60 * kSecond, true,
       At(2024, 12, 21, 17, 21, 59, 50), 1723},
      {"the clock stepped on by an hour", At(2024, 12, 21, 17, 22, 20, 0), 3600 * kSecond, true,
       At(2024, 12, 21, 18, 22, 59, 50), 1824},
      {"the clock stepped back by an hour", At(2024, 12, 21, 17, 22, 20, 0), -3600 * kSecond, true,
       At(2024, 12, 21, 16, 22, 59, 50), 1624},
      {"the clock stepped on by 61 s", At(2024, 12, 21, 17, 22, 20, 0), 61 * kSecond, true,
       At(2024, 12, 21, 17, 23, 59, 50), 1725},
      // Seen at the turn to second 00, whose seconds are right but not its minute.
      {"the clock stepped on by 120 s in second 59", At(2024, 12, 21, 17, 22, 58, 70),
       120 * kSecond, true, At(2024, 12, 21, 17, 25, 59, 50), 1727},
  };
  for (const Case& c : cases) {
    SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
    machine.ScheduleClockStep(c.at, c.delta, false);
    const std::int64_t start = machine.now();
    machine.RunFor(c.next_whole + 60 * kSecond - start - c.delta);
    const auto pulses = Pulses(machine.port_log());
    std::size_t before = 0;  // pulses begun before the clock jumped (forth or back)
    while (before < pulses.size() && pulses[before].start < c.at &&
           (before == 0 || pulses[before].start > pulses[before - 1].start)) {
      ++before;
    }

    std::size_t whole = before;
    while (whole < pulses.size() && pulses[whole].start < c.next_whole - 2 * kStep) ++whole;
    if (pulses.size() < whole + 59) {
      ADD_FAILURE() << c.what << ": " << pulses.size() - whole << " pulses from the mark on";
      continue;
    }
    if (c.minute_lost) {
      EXPECT_EQ(whole, before) << c.what << ": no pulse until the next minute mark";
    } else {
      EXPECT_EQ(whole, 59u) << c.what;
      EXPECT_TRUE(Decode(FrameOf(pulses, 0)).parities_ok) << c.what;
    }
    EXPECT_NEAR(pulses[whole].start, c.next_whole, 2 * kStep) << c.what;
    for (std::size_t n = whole + 1; n < whole + 59; ++n) {
      EXPECT_NEAR(pulses[n].start - pulses[n - 1].start, kSecond, 2 * kStep) << c.what;
    }
    const auto d = Decode(FrameOf(pulses, whole));
    EXPECT_EQ(d.hour * 100 + d.minute, c.announces) << c.what;
    EXPECT_TRUE(d.parities_ok) << c.what;
  }
}

// A minute of other shapes than DCF77's, as other codes need: two reductions
// in a second, reductions that start late, one that runs to the end of its
// second (the next second begins with the rise, or stays reduced).
class ShapesEncoder final : public MinuteEncoder {
 public:
  ShapesEncoder() {
    minute_.length = 60;
    for (int i = 0; i < 60; ++i) minute_.seconds[i] = ReducedFromStart(100, '0');
    SecondShape& two = minute_.seconds[0];
    two.reduced[1] = {200, 300};
    two.count = 2;
    two.symbol = 'A';
    minute_.seconds[1] = {{{{500, 1000}}}, 1, 'J'};
    minute_.seconds[2] = ReducedFromStart(200, '1');
    minute_.seconds[3] = {{{{200, 1000}}}, 1, 'P'};
    minute_.seconds[4] = {};  // nothing: the rise at its start ends the reduction of second 3
  }
  void EncodeNextMinute() override { ++encoded; }
  const MinuteShape& minute() const override { return minute_; }
  const CodeFacts& facts() const override { return facts_; }
  int encoded = 0;

 private:
  MinuteShape minute_;
  CodeFacts facts_;
};

TEST(Transmitter, SendsEachSecondAsTheReductionsOfItsShape) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59, 50}, kStep);  // the text reads 17:22:00
  ShapesEncoder encoder;
  EscapePoll escape_poll(machine);
  ClockSeconds seconds(machine, escape_poll);
  seconds.WaitWhileSecondReads("59");  // reads 00: that second begins now
  seconds.Expect(UniversalMinuteRead(machine));
  Transmitter transmitter(machine, encoder, escape_poll, seconds, 0x378);
  const std::int64_t minute = At(2024, 12, 21, 17, 21, 59, 50);
  std::vector<std::string> status;  // row 1 at each write of 0
  machine.OnPortWrite([&](const SimulatedMachine::PortEvent& e) {
    if (e.value == 0) status.push_back(Row(machine, 1));
  });
  machine.RunFor(60 * kSecond + 300'000, [&] { transmitter.RunMinuteCycle(); });

  struct Write {
    int second, ms, value;
  };
  const Write expected[] = {
      {0, 0, 0},   {0, 100, 3}, {0, 200, 0}, {0, 300, 3},  // two reductions
      {1, 500, 0},                                         // to the end of the second
      {2, 0, 0},   {2, 200, 3},                            // begins reduced: stays so
      {3, 200, 0},                                         // to the end again
      {4, 0, 3},                                           // the rise begins the second
      {5, 0, 0},   {5, 100, 3},
  };
  const auto& log = machine.port_log();
  ASSERT_GE(log.size(), std::size(expected));
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    const Write& w = expected[n];
    const std::int64_t at = minute + w.second * kSecond + w.ms * 1000;
    EXPECT_EQ(log[n].micros, at) << "write " << n;
    EXPECT_EQ(log[n].value, w.value) << "write " << n;
  }
  // Seconds 6..59 as 0s, then second 0 of the next minute, from the same shape.
  EXPECT_EQ(log.size(), std::size(expected) + 2 * 54 + 4);
  EXPECT_EQ(encoder.encoded, 1);  // in second 59, the last
  // The status line follows the reductions of its second.
  ASSERT_GE(status.size(), 4u);
  EXPECT_EQ(status[1], "");
  EXPECT_EQ(status[2], "12-21-2024    17:22:00 = A");
  EXPECT_EQ(status[3], "12-21-2024    17:22:01 = J");
}

// A code that keys the phase tells each second's symbol at the second's
// start: with the edge that begins it, and in DCF77's unreduced 59 a second
// after 58's; the symbols are the minute's (1 in 0-9, 0 in 10-14 and 59).
TEST(Transmitter, EachSecondOfAPhaseCodeTellsItsSymbolAtItsStart) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59}, kStep);
  machine.RunUntil(At(2024, 12, 21, 17, 23, 0));
  const auto& phases = machine.phase_log();
  ASSERT_GE(phases.size(), 60u);
  const std::int64_t minute_start = At(2024, 12, 21, 17, 21, 59, 50);
  std::vector<std::int64_t> pulse_starts;
  for (const auto& e : machine.port_log()) {
    if (e.value == 0) pulse_starts.push_back(e.micros);
  }
  ASSERT_GE(pulse_starts.size(), 59u);
  std::string bits;
  for (int s = 0; s < 60; ++s) {
    SCOPED_TRACE(s);
    bits += phases[s].bit ? '1' : '0';
    EXPECT_NEAR(static_cast<double>(phases[s].micros - minute_start), s * 1e6, kStep);
    if (s < 59) {
      EXPECT_EQ(phases[s].micros, pulse_starts[s]);
    }
  }
  EXPECT_EQ(bits.substr(0, 15), "111111111100000");
  EXPECT_EQ(bits[59], '0');
}

}  // namespace
}  // namespace minutemark
