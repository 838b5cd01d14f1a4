#include "encoder/jjy_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_facts_at.h"
#include "tests/support/jjy_decode.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

class JjyEncoder : public ::testing::Test {
  testing::ScopedZone zone_{"Asia/Tokyo"};
};

TEST_F(JjyEncoder, SendsTheKnownMinutes) {
  struct Case {
    const char* minute;  // UTC
    std::optional<LeapSecondAt> leap;
    const char* symbols;
  };
  const Case cases[] = {
      // Wed 2026-07-01 21:34 JST, day 182.
      {"2026-07-01 12:34", {}, "M01100100M 001000001M 000101000M 001000010M 000100110M 011000000M"},
      // A call-sign minute, 21:45 JST: Morse in 40-48, no interruption planned.
      {"2026-07-01 12:45", {}, "M10000101M 001000001M 000101000M 001000010M CCCCCCCCCM 000000000M"},
      // Sun 2017-01-01 08:59 JST holds the leap second: a 0 at 59, P0 at 60.
      {"2016-12-31 23:59", LeapSecondAt{2016, 12, +1},
       "M10101001M 000001000M 000000000M 000100100M 000010111M 0001100000 M"},
      // A published frame: 2019-10-16 19:47 JST.
      {"2019-10-16 10:47", {}, "M10000111M 000101001M 001001000M 100100100M 000011001M 011000000M"},
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeJjyMinute(FactsAt(c.minute, c.leap));
    const JjyReading reading = ReadJjy(minute);
    EXPECT_EQ(reading.symbols, Ungrouped(c.symbols)) << c.minute;
    EXPECT_TRUE(reading.ok) << c.minute;
    EXPECT_EQ(ShownSymbols(minute), reading.symbols) << c.minute;
  }
}

TEST_F(JjyEncoder, NamesTheLocalMinuteItBegins) {
  struct Case {
    const char* minute;  // UTC
    int year, day_of_year, weekday, hour, minute_read;
  };
  const Case cases[] = {
      {"2026-12-31 14:59", 26, 365, 4, 23, 59},  // 23:59 JST, a Thursday
      {"2026-12-31 15:00", 27, 1, 5, 0, 0},      // 00:00 JST
      {"2028-02-28 15:00", 28, 60, 2, 0, 0},     // the leap day
      {"2028-12-31 14:38", 28, 366, 0, 23, 38},
  };
  for (const Case& c : cases) {
    const JjyReading r = ReadJjy(EncodeJjyMinute(FactsAt(c.minute)));
    EXPECT_TRUE(r.ok) << c.minute << " " << r.symbols;
    EXPECT_EQ((std::array{r.year, r.day_of_year, r.weekday, r.hour, r.minute}),
              (std::array{c.year, c.day_of_year, c.weekday, c.hour, c.minute_read}))
        << c.minute;
  }
}

// The notice starts at 09:00 JST on the 2nd of the month and ends with the leap second.
TEST_F(JjyEncoder, AnnouncesTheLeapSecondFromTheSecondOfTheMonth) {
  const LeapSecondAt end_of_2016{2016, 12, +1};
  const LeapSecondAt left_out{2030, 6, -1};
  struct Case {
    const char* minute;  // UTC
    LeapSecondAt leap;
    int length;
    bool ls1, ls2;
  };
  const Case cases[] = {
      {"2016-12-01 00:00", end_of_2016, 60, false, false},
      {"2016-12-01 23:59", end_of_2016, 60, false, false},
      {"2016-12-02 00:00", end_of_2016, 60, true, true},
      {"2016-12-31 23:58", end_of_2016, 60, true, true},
      {"2016-12-31 23:59", end_of_2016, 61, true, true},
      {"2017-01-01 00:00", end_of_2016, 60, false, false},
      {"2030-06-02 00:00", left_out, 60, true, false},
      {"2030-06-30 23:59", left_out, 59, true, false},  // P0 at 58
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeJjyMinute(FactsAt(c.minute, c.leap));
    const JjyReading r = ReadJjy(minute);
    EXPECT_TRUE(r.ok) << c.minute << " " << r.symbols;
    EXPECT_EQ(minute.length, c.length) << c.minute;
    EXPECT_EQ(r.ls1, c.ls1) << c.minute;
    EXPECT_EQ(r.ls2, c.ls2) << c.minute;
  }
}

// At 15 and 45 past every hour, and only then, seconds 40-48 key "JJY JJY"
// with the carrier fully on and off, in Morse proportions.
TEST_F(JjyEncoder, KeysTheCallSignAtFifteenAndFortyFivePast) {
  for (int minute_of_hour = 0; minute_of_hour < 60; ++minute_of_hour) {
    const std::time_t utc = UtcSeconds(2026, 7, 1, 3, minute_of_hour);
    const MinuteShape minute = EncodeJjyMinute(FactsAt(utc));
    const JjyReading r = ReadJjy(minute);
    const bool call_sign = minute_of_hour == 15 || minute_of_hour == 45;
    EXPECT_TRUE(r.ok) << minute_of_hour << " " << r.symbols;
    EXPECT_EQ(r.minute, minute_of_hour);
    EXPECT_EQ(r.morse, call_sign ? "JJY JJY" : "") << minute_of_hour;
    EXPECT_EQ(r.year, call_sign ? 0 : 26) << minute_of_hour;
    for (int s = 0; s < minute.length; ++s) {
      EXPECT_EQ(minute.seconds[s].carrier_off, call_sign && s >= 40 && s <= 48)
          << minute_of_hour << ":" << s;
    }
  }
}

}  // namespace
}  // namespace minutemark
