#include "encoder/wwvb_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/wwvb_decode.h"

namespace minutemark {
namespace {

// US Mountain time, the station's own, for the DST bits.
class WwvbEncoder : public ::testing::Test {
  testing::ScopedZone zone_{"America/Denver"};
};

TEST_F(WwvbEncoder, SendsTheKnownMinutes) {
  struct Case {
    const char* minute;  // UTC
    std::optional<LeapSecondAt> leap;
    int dut1;
    const char* symbols;
  };
  const Case cases[] = {
      // 2026-07-01 12:34 UTC, day 182, DUT1 +0.1, DST bits 11.
      {"2026-07-01 12:34",
       {},
       1,
       "2011001002 0001000102 0001010002 0010001012 0001000102 0110000112"},
      // The leap second at the end of 2016: a marker at 59 and 60, DUT1 -0.4,
      // leap year and leap second bits.
      {"2016-12-31 23:59", LeapSecondAt{2016, 12, +1}, -4,
       "2101010012 0010000112 0011001102 0110000102 0100000012 0110011002 2"},
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeWwvbMinute(FactsAt(c.minute, c.leap, c.dut1));
    const WwvbReading reading = ReadWwvb(minute);
    EXPECT_EQ(reading.symbols, Ungrouped(c.symbols)) << c.minute;
    EXPECT_TRUE(reading.ok) << c.minute;
    EXPECT_EQ(ShownSymbols(minute), reading.symbols) << c.minute;
  }
}

// The frame names the UTC minute it begins, whatever the local zone.
TEST_F(WwvbEncoder, NamesTheUtcMinuteAndItsDayOfYear) {
  struct Case {
    const char* minute;  // UTC
    int year, day_of_year, hour, minute_read;
    bool leap_year;
  };
  const Case cases[] = {
      {"2026-12-31 23:59", 26, 365, 23, 59, false}, {"2027-01-01 00:00", 27, 1, 0, 0, false},
      {"2024-12-31 23:59", 24, 366, 23, 59, true},  {"2025-01-01 00:00", 25, 1, 0, 0, false},
      {"2028-02-29 06:07", 28, 60, 6, 7, true},     {"2028-03-01 00:00", 28, 61, 0, 0, true},
      {"2099-12-31 18:45", 99, 365, 18, 45, false},
  };
  for (const Case& c : cases) {
    const WwvbReading r = ReadWwvb(EncodeWwvbMinute(FactsAt(c.minute)));
    EXPECT_TRUE(r.ok) << c.minute << " " << r.symbols;
    EXPECT_EQ((std::array{r.year, r.day_of_year, r.hour, r.minute}),
              (std::array{c.year, c.day_of_year, c.hour, c.minute_read}))
        << c.minute;
    EXPECT_EQ(r.leap_year, c.leap_year) << c.minute;
  }
}

// 57: summer time at 24:00 UTC ending the day; 58: at 00:00 UTC starting it.
TEST_F(WwvbEncoder, DstBitsOnTheFourKindsOfDay) {
  struct Case {
    const char* minute;  // UTC
    bool dst_57, dst_58;
  };
  const Case cases[] = {
      {"2026-01-15 12:00", false, false},  // standard time
      {"2026-03-07 23:59", false, false},  // DST starts at 09:00 UTC on the 8th
      {"2026-03-08 00:00", true, false},  {"2026-03-08 23:59", true, false},
      {"2026-03-09 00:00", true, true},   {"2026-07-01 12:00", true, true},  // DST
      {"2026-10-31 23:59", true, true},  // DST ends at 08:00 UTC on 1 November
      {"2026-11-01 00:00", false, true},  {"2026-11-01 23:59", false, true},
      {"2026-11-02 00:00", false, false},
  };
  for (const Case& c : cases) {
    const WwvbReading r = ReadWwvb(EncodeWwvbMinute(FactsAt(c.minute)));
    EXPECT_TRUE(r.ok) << c.minute;
    EXPECT_EQ(r.dst_57, c.dst_57) << c.minute;
    EXPECT_EQ(r.dst_58, c.dst_58) << c.minute;
  }
}

TEST_F(WwvbEncoder, SendsDut1AndTheLeapSecondOfTheMonth) {
  const LeapSecondAt end_of_2016{2016, 12, +1};
  struct Case {
    const char* minute;  // UTC
    std::optional<LeapSecondAt> leap;
    int dut1;
    int length, dut1_read;
    bool warning;
  };
  const Case cases[] = {
      {"2026-01-10 12:00", {}, 9, 60, 9, false},
      {"2026-01-10 12:00", {}, -9, 60, -9, false},
      {"2026-01-10 12:00", {}, 0, 60, 0, false},
      {"2026-01-10 12:00", {}, -15, 60, -9, false},
      // The warning holds through the month that ends with the leap second.
      {"2016-11-30 23:59", end_of_2016, -4, 60, -4, false},
      {"2016-12-01 00:00", end_of_2016, -4, 60, -4, true},
      {"2016-12-31 23:58", end_of_2016, -4, 60, -4, true},
      {"2016-12-31 23:59", end_of_2016, -4, 61, -4, true},
      {"2017-01-01 00:00", end_of_2016, 6, 60, 6, false},
      // A second left out: no marker at 59, the minute ends after bit 58.
      {"2030-06-30 23:59", LeapSecondAt{2030, 6, -1}, 5, 59, 5, true},
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeWwvbMinute(FactsAt(c.minute, c.leap, c.dut1));
    const WwvbReading r = ReadWwvb(minute);
    EXPECT_TRUE(r.ok) << c.minute << " " << r.symbols;
    EXPECT_EQ(minute.length, c.length) << c.minute;
    EXPECT_EQ(r.dut1_tenths, c.dut1_read) << c.minute << " " << c.dut1;
    EXPECT_EQ(r.dut1_positive, c.dut1_read >= 0) << c.minute << " " << c.dut1;  // 0 as +0
    EXPECT_EQ(r.leap_second_warning, c.warning) << c.minute;
  }
}

}  // namespace
}  // namespace minutemark
