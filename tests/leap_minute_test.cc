// Minutes with a leap second on the simulated machine: the whole program,
// with the leap seconds as the machine learns them (from a list, from the
// command line, or none).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/leap_seconds.h"
#include "encoder/frame_encoder.h"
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

std::vector<std::int64_t> FromList(const char* text) {
  std::istringstream in(text);
  return ParseLeapSecondList(in).list.inserted;
}

// The pulses of each minute: a minute begins after a gap of more than 1.5 s.
std::vector<std::vector<Pulse>> Minutes(const std::vector<Pulse>& pulses) {
  std::vector<std::vector<Pulse>> minutes;
  for (std::size_t i = 0; i < pulses.size(); ++i) {
    if (i == 0 || pulses[i].start - pulses[i - 1].start > 1'500'000) minutes.emplace_back();
    minutes.back().push_back(pulses[i]);
  }
  return minutes;
}

int EntryOf(const Pulse& p) { return p.width >= 150'000 ? 1 : 0; }

MinuteFrame FrameOf(const std::vector<Pulse>& minute) {
  return testing::FrameOfPulses(minute, 0, EntryOf);
}

struct LeapCase {
  const char* what;
  std::vector<std::int64_t> inserted;
  LocalZone zone;
  std::int64_t midnight;       // after the leap second, on the clock (universal)
  const char* second_60;       // row 1 during the leap second
  std::vector<int> pulses;     // per minute from the first
  std::vector<int> bit19;      // of each minute's frame
  std::vector<int> mark_gaps;  // seconds from each minute's first pulse to the next's
};

std::vector<LeapCase> LeapCases() {
  const LocalZone cet{60, false}, cest{120, true};
  const std::int64_t end_2016 = At(2017, 1, 1, 0, 0, 0);
  return {
      {"a leap second of the list",
       FromList("2272060800 10\n2287785600 11\n3692217600 12 # 1 Jan 2017\n"),
       cet,
       end_2016,
       "01-01-2017    00:59:60 = 0",
       {59, 60, 59, 59},
       {1, 1, 0, 0},
       {60, 61, 60}},
      {"a leap second of --leap-second",
       {*ParseLeapSecondDay("2030-06-30")},
       cest,
       At(2030, 7, 1, 0, 0, 0),
       "07-01-2030    01:59:60 = 0",
       {59, 60, 59, 59},
       {1, 1, 0, 0},
       {60, 61, 60}},
      {"no leap second",
       {},
       cet,
       end_2016,
       "01-01-2017    01:00:00 = 0",
       {59, 59, 59, 59},
       {0, 0, 0, 0},
       {60, 60, 60}},
  };
}

// Started at 23:57:58 UTC: the minutes 23:58 and 23:59 (with the leap second)
// and two after it.
TEST(LeapMinute, SendsSixtyOneSecondsWithAZeroInSecond59AndShowsSecond60) {
  for (const LeapCase& c : LeapCases()) {
    const std::int64_t start = c.midnight - 122 * kSecond;
    SimulatedMachine machine(LocalDateTimeOf(start), kStep);
    machine.SetZone({{0, c.zone}});
    machine.SetLeapSeconds(c.inserted);
    machine.SetFrameKind(FrameKind::kStandard);
    // The rows as the pulses of second 59 and the first after midnight begin:
    // row 1 then still shows the second before.
    std::string row3_in_59, row4_in_59, row1_after;
    machine.OnPortWrite([&](const SimulatedMachine::PortEvent& e) {
      if (e.value != 0) return;
      if (e.micros > c.midnight - 1'600'000 && e.micros < c.midnight) {
        row3_in_59 = Row(machine, 3);
        row4_in_59 = Row(machine, 4);
      }
      if (e.micros >= c.midnight && row1_after.empty()) row1_after = Row(machine, 1);
    });
    machine.RunUntil(c.midnight + 125 * kSecond);
    EXPECT_EQ(row1_after, c.second_60) << c.what;
    const bool leap = c.pulses[1] == 60;
    EXPECT_EQ(row3_in_59.size(), leap ? 60u : 59u) << c.what;
    if (leap) {
      EXPECT_EQ(row4_in_59, std::string(59, ' ') + "^") << c.what;
    }

    const auto minutes = Minutes(Pulses(machine.port_log()));
    ASSERT_GE(minutes.size(), c.pulses.size()) << c.what;
    for (std::size_t m = 0; m < c.pulses.size(); ++m) {
      ASSERT_EQ(minutes[m].size(), static_cast<std::size_t>(c.pulses[m])) << c.what << " " << m;
      const MinuteFrame frame = FrameOf(minutes[m]);
      EXPECT_TRUE(Decode(frame).parities_ok) << c.what;
      EXPECT_EQ(frame[19], c.bit19[m]) << c.what << ", minute " << m;
      if (minutes[m].size() == 60) {
        EXPECT_EQ(EntryOf(minutes[m][59]), 0) << c.what;
      }
      if (m + 1 < c.pulses.size()) {
        EXPECT_NEAR(minutes[m + 1][0].start - minutes[m][0].start, c.mark_gaps[m] * kSecond,
                    2 * kStep)
            << c.what << ", minute " << m;
      }
    }
    // The frame sent in the leap minute names the minute after it, as any other.
    const DecodedFrame second = Decode(FrameOf(minutes[1]));
    const int expected_hour = c.zone.utc_offset_minutes / 60;
    EXPECT_EQ(second.hour * 100 + second.minute, expected_hour * 100) << c.what;
  }
}

// Bit 19 is set in the frames sent during the hour that ends with the leap
// second: those sent in its minute and the 59 before. Plain frames leave
// entries 0..20 at 0 but still give that minute its 61 seconds.
TEST(LeapMinute, IsAnnouncedInExactlyTheSixtyFramesOfTheHourItEnds) {
  const std::int64_t midnight = At(2017, 1, 1, 0, 0, 0);
  const std::int64_t leap_minute = midnight - 60 * kSecond;  // 23:59 UTC
  for (FrameKind kind : {FrameKind::kStandard, FrameKind::kPlain}) {
    int announced = 0;
    for (int ahead = -70; ahead <= 10; ++ahead) {
      // Read in second 59 of the minute before the one the frame is sent in.
      const std::int64_t reading = leap_minute + (ahead - 1) * 60 * kSecond + 59 * kSecond;
      SimulatedMachine machine(LocalDateTimeOf(reading));
      machine.SetZone({{0, {60, false}}});
      machine.SetLeapSeconds({midnight / kSecond});
      FrameEncoder encoder(machine, kind);
      encoder.EncodeNextMinute();
      const bool in_hour = ahead >= -59 && ahead <= 0;
      EXPECT_EQ(encoder.frame()[19], kind == FrameKind::kStandard && in_hour ? 1 : 0) << ahead;
      announced += encoder.frame()[19];
      EXPECT_EQ(encoder.minute().length, ahead == 0 ? 61 : 60) << ahead;
    }
    EXPECT_EQ(announced, kind == FrameKind::kStandard ? 60 : 0);
  }
}

// Started within the minute that ends with a leap second: the leap second
// follows second 59 and is sent as the minute's mark, then the next minute
// whole, on time, announcing the minute after it.
TEST(LeapMinute, AStartInTheLeapMinuteSendsTheLeapSecondAndTheNextMinute) {
  const std::int64_t midnight = At(2027, 7, 1, 0, 0, 0);  // universal, after the leap second
  SimulatedMachine machine(LocalDateTimeOf(midnight - 60 * kSecond), kStep);  // 23:59:00
  machine.SetLeapSeconds({midnight / kSecond});
  std::string before_first_pulse;  // row 1: the status line of the second before
  machine.OnPortWrite([&](const SimulatedMachine::PortEvent&) {
    if (before_first_pulse.empty()) before_first_pulse = Row(machine, 1);
  });
  // The clock counts the leap second: 00:00:00 is a second later than its name.
  const std::int64_t minute_start = midnight + kSecond - 500'000;
  machine.RunUntil(minute_start + 61 * kSecond);
  const auto pulses = Pulses(machine.port_log());
  ASSERT_GE(pulses.size(), 60u);
  EXPECT_EQ(pulses[0].start, minute_start);  // nothing in the leap second: DCF77's mark
  EXPECT_EQ(before_first_pulse.substr(0, 24), "06-30-2027    23:59:60 =");
  for (int i = 0; i < 59; ++i) EXPECT_EQ(pulses[i].start, minute_start + i * kSecond) << i;
  EXPECT_EQ(pulses[59].start, minute_start + 60 * kSecond);
  const auto d = Decode(FrameOf(pulses));
  EXPECT_TRUE(d.parities_ok);
  EXPECT_EQ(d.hour * 100 + d.minute, 1);  // 00:01
}

}  // namespace
}  // namespace minutemark
