#include "platform/hosted/leap_timeline.h"

#include <gtest/gtest.h>

#include <limits>

#include "machine/local_time.h"
#include "tests/support/micros.h"

namespace minutemark {
namespace {

using testing::kSecond;
constexpr std::int64_t k2016End = 1483228800;  // 2017-01-01 00:00 UTC
constexpr std::int64_t k2015Mid = 1435708800;  // 2015-07-01 00:00 UTC

// A clock that started before both leap seconds counts both; each takes the
// second after 23:59:59, and everything after it is named a second earlier.
TEST(LeapTimeline, NamesEachSecondOfAClockThatCountsLeapSeconds) {
  const LeapTimeline timeline({k2016End, k2015Mid}, (k2015Mid - 3600) * kSecond);
  struct Case {
    std::int64_t clock;  // micros
    std::int64_t posix;  // micros
    bool leap;
  };
  const Case cases[] = {
      {(k2015Mid - 1) * kSecond + 990'000, (k2015Mid - 1) * kSecond + 990'000, false},
      {k2015Mid * kSecond, (k2015Mid - 1) * kSecond, true},
      {k2015Mid * kSecond + 999'999, (k2015Mid - 1) * kSecond + 999'999, true},
      {(k2015Mid + 1) * kSecond, k2015Mid * kSecond, false},
      {(k2016End + 1) * kSecond - 1, k2016End * kSecond - 1, false},  // 23:59:59, one behind
      {(k2016End + 1) * kSecond + 500'000, (k2016End - 1) * kSecond + 500'000, true},
      {(k2016End + 2) * kSecond, k2016End * kSecond, false},
  };
  for (const Case& c : cases) {
    const CivilMoment m = timeline.Civil(c.clock);
    EXPECT_EQ(m.posix_micros, c.posix) << c.clock;
    EXPECT_EQ(m.leap_second, c.leap) << c.clock;
  }
  // Started after the first: that one is history, the clock agrees with POSIX time.
  const LeapTimeline later({k2016End, k2015Mid}, k2015Mid * kSecond + 1);
  EXPECT_EQ(later.Civil(k2016End * kSecond).posix_micros, (k2016End - 1) * kSecond);
  EXPECT_TRUE(later.Civil(k2016End * kSecond).leap_second);
  EXPECT_FALSE(later.Civil(k2015Mid * kSecond + 10).leap_second);
}

TEST(LeapTimeline, CountsTheMinutesToTheMinuteTheNextLeapSecondEnds) {
  const LeapTimeline timeline({k2016End, k2015Mid}, 0);
  const std::int64_t last_minute = k2016End - 60;  // 23:59 UTC, with the leap second
  EXPECT_EQ(timeline.NextAfter(last_minute), (LeapSecondAhead{0, 1}));
  EXPECT_EQ(timeline.NextAfter(last_minute - 60), (LeapSecondAhead{1, 1}));
  EXPECT_EQ(timeline.NextAfter(last_minute - 3600), (LeapSecondAhead{60, 1}));
  EXPECT_EQ(timeline.NextAfter(k2015Mid), (LeapSecondAhead{(last_minute - k2015Mid) / 60, 1}));
  EXPECT_EQ(timeline.NextAfter(k2016End).sign, 0);  // none after it
}

// Midnights no clock can reach, as a broken list or a caller may give
// them, are left out rather than overflowing when counted in microseconds.
TEST(LeapTimeline, LeavesOutMidnightsBeyondAnyReachableDate) {
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max() - 1;
  const LeapTimeline timeline({kHuge, -kHuge, k2016End}, (k2016End - 60) * kSecond);
  const CivilMoment leap = timeline.Civil(k2016End * kSecond);
  EXPECT_TRUE(leap.leap_second);
  EXPECT_EQ(timeline.Civil((k2016End + 10) * kSecond).posix_micros, (k2016End + 9) * kSecond);
  EXPECT_EQ(timeline.PassedBy((k2016End + 10) * kSecond), 1);
  EXPECT_EQ(timeline.NextAfter(k2016End + 60).sign, 0);
}

}  // namespace
}  // namespace minutemark
