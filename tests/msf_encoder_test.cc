#include "encoder/msf_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_facts_at.h"
#include "tests/support/msf_decode.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

class MsfEncoder : public ::testing::Test {
  testing::ScopedZone zone_{"Europe/London"};
};

// Frames whose every symbol is known, read back and as the screen shows them.
TEST_F(MsfEncoder, SendsTheKnownMinutes) {
  struct Case {
    const char* sent;  // UTC
    std::optional<LeapSecondAt> leap;
    int dut1;
    const char* symbols;
  };
  const Case cases[] = {
      // Sent 12:33 BST, naming Wed 2026-07-01 12:34 BST, DUT1 +0.1.
      {"2026-07-01 11:33",
       {},
       1,
       "M200000000 0000000001 0011000111 0000010110 1001001101 0001133130"},
      // The leap second at the end of 2016: 61 seconds, a plain one at 17,
      // naming Sun 2017-01-01 00:00 GMT, DUT1 of the minute sent (-0.4).
      {"2016-12-31 23:59", LeapSecondAt{2016, 12, +1}, -4,
       "M000000002 2220000000 0101110000 1000001000 0000000000 0000133331 0"},
      // A second left out, never yet done: 59 seconds, second 16 gone; sent
      // 00:59 BST naming Mon 2030-07-01 01:00 BST, DUT1 +0.5.
      {"2030-06-30 23:59", LeapSecondAt{2030, 6, -1}, 5,
       "M222220000 0000000011 0000001110 0000100100 0001000000 001331130"},
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeMsfMinute(FactsAt(c.sent, c.leap, c.dut1));
    const MsfReading reading = ReadMsf(minute);
    EXPECT_EQ(reading.symbols, Ungrouped(c.symbols)) << c.sent;
    EXPECT_TRUE(reading.ok) << c.sent;
    EXPECT_EQ(ShownSymbols(minute), reading.symbols) << c.sent;
  }
}

TEST_F(MsfEncoder, NamesTheNextMarkWithItsSummerTimeBits) {
  struct Case {
    const char* sent;  // UTC
    int year, month, day, weekday, hour, minute;
    bool warning, summer;  // 53B, 58B
  };
  const Case cases[] = {
      // A year's end and a leap day (weekday 0 = Sunday).
      {"2026-12-31 23:59", 27, 1, 1, 5, 0, 0, false, false},
      {"2028-02-28 23:59", 28, 2, 29, 2, 0, 0, false, false},
      {"2028-02-29 23:59", 28, 3, 1, 3, 0, 0, false, false},
      // Into summer time, 01:00 UTC on 29 March 2026: 53B from the frame
      // naming 00:00 GMT to the one naming 02:00 BST, 61 frames.
      {"2026-03-28 23:58", 26, 3, 28, 6, 23, 59, false, false},
      {"2026-03-28 23:59", 26, 3, 29, 0, 0, 0, true, false},
      {"2026-03-29 00:58", 26, 3, 29, 0, 0, 59, true, false},
      {"2026-03-29 00:59", 26, 3, 29, 0, 2, 0, true, true},
      {"2026-03-29 01:00", 26, 3, 29, 0, 2, 1, false, true},
      // Out of it, 01:00 UTC on 25 October 2026: 01:59 BST, then 01:00 GMT.
      {"2026-10-24 23:58", 26, 10, 25, 0, 0, 59, false, true},
      {"2026-10-24 23:59", 26, 10, 25, 0, 1, 0, true, true},
      {"2026-10-25 00:58", 26, 10, 25, 0, 1, 59, true, true},
      {"2026-10-25 00:59", 26, 10, 25, 0, 1, 0, true, false},
      {"2026-10-25 01:00", 26, 10, 25, 0, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    const MsfReading r = ReadMsf(EncodeMsfMinute(FactsAt(c.sent)));
    EXPECT_TRUE(r.ok) << c.sent << " " << r.symbols;
    EXPECT_EQ((std::array{r.year, r.month, r.day, r.weekday, r.hour, r.minute}),
              (std::array{c.year, c.month, c.day, c.weekday, c.hour, c.minute}))
        << c.sent;
    EXPECT_EQ(r.summer_time_warning, c.warning) << c.sent;
    EXPECT_EQ(r.summer_time, c.summer) << c.sent;
  }
}

// No other frame of the day around each change carries the warning.
TEST_F(MsfEncoder, WarnsOfEachChangeInExactlySixtyOneFrames) {
  for (const char* change : {"2026-03-29 01:00", "2026-10-25 01:00"}) {
    const std::time_t at = UtcSeconds(change);
    std::time_t first = 0, last = 0;
    int warned = 0;
    for (std::time_t t = at - 12 * 3600; t < at + 12 * 3600; t += 60) {
      const MsfReading r = ReadMsf(EncodeMsfMinute(FactsAt(t)));
      ASSERT_TRUE(r.ok) << t;
      if (!r.summer_time_warning) continue;
      if (warned++ == 0) first = t;
      last = t;
    }
    EXPECT_EQ(warned, 61) << change;
    EXPECT_EQ(first, at - 61 * 60) << change;
    EXPECT_EQ(last, at - 60) << change;
  }
}

TEST_F(MsfEncoder, SendsDut1AndLeapSecondsInTheirPlaces) {
  struct Case {
    const char* sent;  // UTC
    std::optional<LeapSecondAt> leap;
    int dut1;
    int length, dut1_read, hour, minute;
  };
  const Case cases[] = {
      {"2026-01-10 12:00", {}, 8, 60, 8, 12, 1},
      {"2026-01-10 12:00", {}, -8, 60, -8, 12, 1},
      {"2026-01-10 12:00", {}, -3, 60, -3, 12, 1},
      {"2026-01-10 12:00", {}, 0, 60, 0, 12, 1},
      {"2026-01-10 12:00", {}, 12, 60, 8, 12, 1},  // beyond the code: its limit
      // No warning before a leap second: the minutes around it are plain.
      {"2016-12-31 23:58", LeapSecondAt{2016, 12, +1}, -4, 60, -4, 23, 59},
      {"2016-12-31 23:59", LeapSecondAt{2016, 12, +1}, -4, 61, -4, 0, 0},
      {"2016-12-31 23:59", LeapSecondAt{2016, 12, +1}, -8, 61, -8, 0, 0},  // B16 kept
      {"2017-01-01 00:00", LeapSecondAt{2016, 12, +1}, 6, 60, 6, 0, 1},
      // In summer time the leap minute is 00:59 BST.
      {"2015-06-30 23:59", LeapSecondAt{2015, 6, +1}, -3, 61, -3, 1, 0},
      // A second left out: 59 seconds, second 16 gone; DUT1 is positive then.
      {"2030-06-30 23:59", LeapSecondAt{2030, 6, -1}, 5, 59, 5, 1, 0},
  };
  for (const Case& c : cases) {
    const MinuteShape minute = EncodeMsfMinute(FactsAt(c.sent, c.leap, c.dut1));
    const MsfReading r = ReadMsf(minute);
    EXPECT_TRUE(r.ok) << c.sent << " " << r.symbols;
    EXPECT_EQ(minute.length, c.length) << c.sent;
    EXPECT_EQ(r.dut1_tenths, c.dut1_read) << c.sent << " " << c.dut1;
    EXPECT_EQ(r.hour, c.hour) << c.sent;
    EXPECT_EQ(r.minute, c.minute) << c.sent;
  }
}

}  // namespace
}  // namespace minutemark
