#include "machine/linux/local_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "scoped_zone.h"

namespace minutemark {
namespace {

// Central European time with its summer rule, written out so that the test
// needs no zone files.
constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

class LocalClockTest : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{kCentralEurope};
};

// Microseconds since the epoch of a UTC moment.
std::int64_t Utc(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  return MicrosOf({year, month, day, hour, minute, second, hundredths});
}

TEST_F(LocalClockTest, TextsNameTheNearestSecondInLocalTime) {
  struct Case {
    std::int64_t micros;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {Utc(2024, 12, 21, 16, 21, 58, 49), "12-21-2024", "17:21:58"},  // winter: UTC+1
      {Utc(2024, 12, 21, 16, 21, 58, 50), "12-21-2024", "17:21:59"},  // the half second
      {Utc(2024, 12, 21, 16, 59, 59, 50), "12-21-2024", "18:00:00"},  // carries to the hour
      {Utc(2024, 12, 31, 22, 59, 59, 49), "12-31-2024", "23:59:59"},
      {Utc(2024, 12, 31, 22, 59, 59, 60), "01-01-2025", "00:00:00"},  // never 24:00:00
      {Utc(2024, 7, 1, 12, 0, 0, 0), "07-01-2024", "14:00:00"},       // summer: UTC+2
      {Utc(2024, 3, 31, 0, 59, 59, 50), "03-31-2024", "03:00:00"},    // 02:xx is skipped
      {Utc(1999, 12, 31, 22, 59, 59, 99), "01-01-2000", "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(DateTextAt(c.micros), TextView(c.date, 10));
    EXPECT_EQ(TimeTextAt(c.micros), TextView(c.time, 8));
  }
}

TEST_F(LocalClockTest, CounterIsUnroundedHundredthsSinceLocalMidnight) {
  EXPECT_FLOAT_EQ(SecondsCounterAt(Utc(2024, 12, 21, 16, 21, 58, 49) + 9'999), 62518.49f);
  EXPECT_FLOAT_EQ(SecondsCounterAt(Utc(2024, 12, 31, 22, 59, 59, 60)), 86399.60f);
  EXPECT_FLOAT_EQ(SecondsCounterAt(Utc(2024, 12, 31, 23, 0, 0, 1)), 0.01f);
}

TEST_F(LocalClockTest, ZoneOfAMinuteAheadSeesTheChangeAtItsMinute) {
  const LocalZone cet{60, false}, cest{120, true};
  // 01:58:59.40 CET on the day of the spring change: the minute of 01:58.
  const std::int64_t before = Utc(2025, 3, 30, 0, 58, 59, 40);
  EXPECT_EQ(ZoneOfMinuteAt(before, 0), cet);
  EXPECT_EQ(ZoneOfMinuteAt(before, 1), cet);   // 01:59 CET
  EXPECT_EQ(ZoneOfMinuteAt(before, 2), cest);  // 02:00 CET is 03:00 CEST
  // Rounded up into the next minute, everything shifts by one.
  EXPECT_EQ(ZoneOfMinuteAt(Utc(2025, 3, 30, 0, 58, 59, 60), 1), cest);
  EXPECT_EQ(ZoneOfMinuteAt(Utc(2025, 10, 26, 0, 59, 0, 0), 1), cet);  // back at 03:00 CEST
}

}  // namespace
}  // namespace minutemark
