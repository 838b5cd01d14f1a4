/*
 * Checks how typed start times and clock offsets turn into microseconds, and what the user is told
 * when a start time is refused or ambiguous. Start times are read as local time, so each of those
 * tests sets a time zone first and its expected values hold for that zone alone. Offsets are
 * signed decimal seconds and need no zone. Most cases sit in tables that pair a text with its
 * value, or with nullopt where it must be refused.
 */
#include "app/time_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tests/support/micros.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

// The zone is a member, so it is set before the body of each TEST_F and released after it. Tests
// that need another zone use plain TEST and set their own.
class ZoneTest : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};
};

using testing::kSecond;

TEST_F(ZoneTest, StartTimesAreLocalAndSayWhichPartIsWrong) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> micros;
    const char* said;  // in the error, or in the note of a good time
  };
  // An empty optional marks a text that must be refused. An accepted time is given in UTC
  // microseconds: 12:00 on 15 June is 10:00 UTC, two hours earlier, while 23:59 on 31 December is
  // 22:59 UTC, only one hour earlier.
  const Case cases[] = {
      {"2024-12-31 23:59:00", 1735685940 * kSecond, ""},  // CET: 22:59 UTC
      {"2025-06-15 12:00:00", 1749981600 * kSecond, ""},  // CEST: 10:00 UTC
      {"2025-06-15T12:00", 1749981600 * kSecond, ""},
      {"2025-06-15 12:00:07", 1749981607 * kSecond, ""},
      {"2028-02-29 12:00:00", 1835434800 * kSecond, ""},
      {"2025-10-26 02:30:00", 1761438600 * kSecond,  // the first pass, 00:30 UTC
       "comes twice in Europe/Berlin (CEST, then CET): the run starts at the first"},
      {"2025-03-30 02:30:00", std::nullopt,
       "is a time that Europe/Berlin skips: its clocks go from 02:00 CET to 03:00 CEST"},
      {"2025-02-29 12:00:00", std::nullopt, "is no date: February 2025 has 28 days"},
      {"2027-13-01 00:00", std::nullopt, "has no month 13 (01 to 12)"},
      {"2027-13-01", std::nullopt, "has no month 13"},  // a date alone: the date first
      {"2027-12-01", std::nullopt, "is not a local time YYYY-MM-DD HH:MM[:SS]"},
      {"2027-04-31 00:00", std::nullopt, "is no date: April 2027 has 30 days"},
      {"2027-04-00 00:00", std::nullopt, "is no date"},
      {"2025-01-01 24:00:00", std::nullopt, "has no hour 24"},
      {"2025-01-01 23:60", std::nullopt, "has no minute 60"},
      {"2025-01-01 23:59:60", std::nullopt, "has no second 60"},
      {"2025-01-01 00:00:00 ", std::nullopt, "is not a local time YYYY-MM-DD HH:MM[:SS]"},
      {"2025-01-01_00:00:00", std::nullopt, "is not a local time"},
      {"2025-01-01 00:00:0", std::nullopt, "is not a local time"},
      {"2025-01- 1 00:00:00", std::nullopt, "is not a local time"},
      {"", std::nullopt, "is not a local time"},
  };
  for (const Case& c : cases) {
    const StartTime start = ReadStartTime(c.text);
    EXPECT_EQ(start.micros, c.micros) << c.text;
    // An error is compared only over the length of `said`, so a case may give just its beginning.
    // A note is compared whole, so "" demands that an accepted time carries no note.
    EXPECT_EQ(c.micros ? start.note : start.error.substr(0, std::strlen(c.said)), c.said)
        << c.text << ": " << start.error;
  }
}

// With the same abbreviation on both sides of the change, names could not tell the two passes
// apart, so the messages must give UTC offsets instead. The 2014 change repeats an hour and yields
// a note; the 2011 change skips one and yields an error.
TEST(StartTime, AZoneThatMovesItsClocksForGoodIsToldByItsOffsets) {
  testing::ScopedZone moscow("Europe/Moscow");  // MSK both before and after
  EXPECT_EQ(ReadStartTime("2014-10-26 01:30").note,
            "comes twice in Europe/Moscow (UTC+04:00, then UTC+03:00): the run starts at the "
            "first");
  EXPECT_EQ(ReadStartTime("2011-03-27 02:30").error,
            "is a time that Europe/Moscow skips: its clocks go from 02:00 UTC+03:00 to 03:00 "
            "UTC+04:00");
}

TEST_F(ZoneTest, StartYearsRunFrom0001To9999) {
  // The last second of year 9999 in UTC is 253402300799; Berlin is an hour ahead in winter, so the
  // expected value is 3600 less. In microseconds this is about 2.5e17, well within 64 bits.
  EXPECT_EQ(ParseLocalTime("9999-12-31 23:59:59"), 253402297199 * kSecond);  // CET
  // Only acceptance is checked here, not the value, which is negative so long before 1970.
  EXPECT_TRUE(ParseLocalTime("0001-01-01 00:00:00").has_value());
  EXPECT_EQ(ParseLocalTime("0000-12-31 12:00:00"), std::nullopt);
}

TEST(Offset, TakesOnlyPlainDecimalsWithinAYear) {
  struct Case {
    const char* text;
    bool plain;
    std::optional<std::int64_t> micros;
  };
  // `plain` judges the spelling alone, `micros` the range as well, so a text can be plain and
  // still give no offset. Rounding to whole microseconds comes before the range check:
  // -31622400.0000004 rounds to the limit and passes, while 31622400.0000005 rounds to one
  // microsecond beyond it and fails. The limit is on the value, not the number of digits, as the
  // 21 digits that make 7 show.
  const Case cases[] = {
      {"0x10", false, std::nullopt},
      {" 5", false, std::nullopt},
      {"5 ", false, std::nullopt},
      {"1e309", false, std::nullopt},
      {"1e3", false, std::nullopt},
      {"inf", false, std::nullopt},
      {"-nan", false, std::nullopt},
      {"-.5", false, std::nullopt},
      {"5.", false, std::nullopt},
      {"1.2.3", false, std::nullopt},
      {"+-1", false, std::nullopt},
      {"-", false, std::nullopt},
      {"1,5", false, std::nullopt},
      {"0.0000005", true, 1},  // halves away from zero
      {"-0.0000005", true, -1},
      {"0.00000049999", true, 0},
      {"-12.25", true, -12'250'000},
      {"000000000000000000007", true, 7 * kSecond},  // leading zeros are no magnitude
      {"31622400", true, 31'622'400 * kSecond},      // 366 days
      {"-31622400.0000004", true, -31'622'400 * kSecond},
      {"31622400.0000005", true, std::nullopt},  // rounds to beyond the range
      {"-31622401", true, std::nullopt},
      {"99999999999999999999", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainDecimal(c.text), c.plain) << c.text;
    EXPECT_EQ(ParseOffset(c.text), c.micros) << c.text;
  }
}

TEST(Offset, AcceptsSignedFractionalSecondsOnly) {
  EXPECT_EQ(ParseOffset("-0.5"), -500'000);
  EXPECT_EQ(ParseOffset("3600"), 3600 * kSecond);
  EXPECT_EQ(ParseOffset("+0.000001"), 1);
  // The empty text must be refused too, not read as 0.
  for (const char* bad : {"", "abc", "1s", "nan", "inf", "1e12"}) {
    EXPECT_EQ(ParseOffset(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace minutemark
