#include "encoder/bpc_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bpc_decode.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

// China Standard Time, the station's zone.
class BpcEncoder : public ::testing::Test {
  testing::ScopedZone zone_{"Asia/Shanghai"};
};

TEST_F(BpcEncoder, SendsTheKnownFrames) {
  struct Case {
    const char* minute;  // UTC
    int third;           // the frame at :00, :20, :40 of it
    const char* symbols;
  };
  const Case cases[] = {
      {"2026-07-01 04:34", 0, "M0000202032001131221"},  // Wed 12:34:00 CST, PM, hour 0
      {"2026-07-01 04:34", 1, "M1000202033001131221"},  // its second frame: P1 and P3 change
      {"2026-12-31 15:59", 2, "M2023323102133301220"},  // Thu 23:59:40, the year's last
      {"2026-03-07 23:05", 1, "M1013011131020031220"},  // Sun 2026-03-08 07:05:20, weekday 7
      {"2004-03-09 01:15", 0, "M0021033021021030101"},  // Tue 09:15:00, a published frame
      {"2010-07-02 06:38", 2, "M2002212113002130220"},  // Fri 14:38:40, a published frame
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeBpcMinute(FactsAt(c.minute));
    const BpcReading reading = ReadBpc(minute);
    ASSERT_EQ(minute.length, 60) << c.minute;
    EXPECT_EQ(reading.symbols.substr(20 * c.third, 20), c.symbols) << c.minute;
    EXPECT_EQ(ShownSymbols(minute), reading.symbols) << c.minute;
    for (const BpcFrameReading& frame : reading.frames) EXPECT_TRUE(frame.ok) << c.minute;
  }
}

// Every minute of a day read back from all three frames, against the tz
// database's reading of the same minute: both 12-hour halves and their
// turns at midnight and noon, and the days the fields are at their limits.
TEST_F(BpcEncoder, EveryFrameOfADayNamesItsMinute) {
  const char* days[] = {
      "2026-12-31 16:00",  // 2027-01-01 00:00 CST: the year's end at the day's start
      "2028-02-28 16:00",  // Tue 2028-02-29, a leap day
      "2026-03-07 16:00",  // Sun 2026-03-08
      "2070-12-30 16:00",  // 2070-12-31, a year with the 64 bit
  };
  for (const char* first : days) {
    const std::time_t start = UtcSeconds(first);
    for (int m = 0; m < 1440; ++m) {
      const std::time_t t = start + 60 * m;
      struct tm cst {};
      localtime_r(&t, &cst);
      const BpcReading reading = ReadBpc(EncodeBpcMinute(FactsAt(t)));
      for (int f = 0; f < 3; ++f) {
        const BpcFrameReading& r = reading.frames[f];
        ASSERT_TRUE(r.ok) << first << " +" << m << " frame " << f << " " << reading.symbols;
        ASSERT_EQ((std::array{r.third, r.year, r.month, r.day, r.weekday, r.hour, r.minute}),
                  (std::array{f, cst.tm_year % 100, cst.tm_mon + 1, cst.tm_mday,
                              cst.tm_wday == 0 ? 7 : cst.tm_wday, cst.tm_hour, cst.tm_min}))
            << first << " +" << m << " frame " << f;
      }
    }
  }
}

TEST_F(BpcEncoder, TwelveIsHourZeroWithThePmBit) {
  struct Case {
    const char* minute;  // UTC
    const char* hours;   // s3-s4 and s10 of the first frame
  };
  const Case cases[] = {
      {"2026-06-30 16:00", "00 0"},  // 00:00 CST
      {"2026-07-01 03:59", "23 0"},  // 11:59: hour 11 is digits 2 3, no PM
      {"2026-07-01 04:00", "00 2"},  // 12:00: hour 0, PM
      {"2026-07-01 15:59", "23 2"},  // 23:59: hour 11, PM
  };
  for (const Case& c : cases) {
    const BpcReading r = ReadBpc(EncodeBpcMinute(FactsAt(c.minute)));
    EXPECT_EQ(r.symbols.substr(3, 2) + " " + r.symbols.substr(10, 1), c.hours) << c.minute;
  }
}

// The code names no leap second; its frames stay whole around one, and the
// marker after the leap minute is still the run of carrier a receiver seeks.
TEST_F(BpcEncoder, KeepsItsFramesThroughALeapMinute) {
  struct Case {
    LeapSecondAt leap;
    int length;
    bool third_frame_read;
  };
  const Case cases[] = {
      {{2016, 12, +1}, 61, true},   // 07:59:60 CST inserted: a 0 after the third frame
      {{2016, 12, -1}, 59, false},  // 07:59:59 left out: the third frame loses its P4
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeBpcMinute(FactsAt("2016-12-31 23:59", c.leap));
    const BpcReading reading = ReadBpc(minute);
    ASSERT_EQ(minute.length, c.length);
    EXPECT_TRUE(reading.frames[0].ok && reading.frames[1].ok) << reading.symbols;
    EXPECT_EQ(reading.frames[2].ok, c.third_frame_read) << reading.symbols;
    EXPECT_EQ(reading.frames[0].hour * 100 + reading.frames[0].minute, 759);
    if (c.length == 61) {
      EXPECT_EQ(reading.symbols[60], '0');
    }
    const int run = RunBeforeNextMarker(minute);
    EXPECT_TRUE(run >= 1600 && run <= 1900) << run;
  }
  // The minute after it is an ordinary one.
  EXPECT_EQ(EncodeBpcMinute(FactsAt("2017-01-01 00:00", LeapSecondAt{2016, 12, +1})).length, 60);
}

}  // namespace
}  // namespace minutemark
