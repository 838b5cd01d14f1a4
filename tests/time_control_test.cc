/*
 * Checks how typed start times and offsets become microseconds, with an empty optional for
 * whatever is refused. Start times are read in the zone the fixture sets, so their expected values
 * hold for that zone alone; offsets are plain seconds and need no fixture.
 */
#include "app/time_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "scoped_zone.h"

namespace minutemark {
namespace {

class ZoneTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the zone is set before the body runs.
  testing::ScopedZone zone_{"Europe/Berlin"};
};

constexpr std::int64_t kSecond = 1'000'000;

TEST_F(ZoneTest, StartTimesAreLocalAndRefuseWhatTheZoneSkips) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> micros;
  };
  // The repeated 02:30 in October occurs at 00:30 UTC in summer time and again 3600 s later in
  // winter time; the expected value is the earlier one.
  const Case cases[] = {
      {"2024-12-31 23:59:00", 1735685940 * kSecond},  // CET: 22:59 UTC
      {"2025-06-15 12:00:00", 1749981600 * kSecond},  // CEST: 10:00 UTC
      {"2025-03-30 02:30:00", std::nullopt},          // skipped in spring
      {"2025-10-26 02:30:00", 1761438600 * kSecond},  // repeated: the first, 00:30 UTC
      {"2028-02-29 12:00:00", 1835434800 * kSecond},
      {"2025-02-29 12:00:00", std::nullopt},
      {"2025-01-01 24:00:00", std::nullopt},
      {"2025-01-01T00:00:00", std::nullopt},
      {"2025-01-01 00:00", std::nullopt},
      {"2025-01-01 00:00:00 ", std::nullopt},
      {"2025-01- 1 00:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLocalTime(c.text), c.micros) << c.text;
}

TEST_F(ZoneTest, StartYearsRunFrom0001To9999) {
  // 23:59:59 CET is 22:59:59 UTC, hence 3600 s less than the same reading in UTC.
  EXPECT_EQ(ParseLocalTime("9999-12-31 23:59:59"), 253402297199 * kSecond);  // CET
  EXPECT_TRUE(ParseLocalTime("0001-01-01 00:00:00").has_value());
  EXPECT_EQ(ParseLocalTime("0000-12-31 12:00:00"), std::nullopt);
}

TEST(Offset, TakesOnlyPlainDecimalsWithinAYear) {
  struct Case {
    const char* text;
    bool plain;
    std::optional<std::int64_t> micros;
  };
  // `plain` tells the two refusals apart: false means the spelling is wrong, true without a value
  // means the number is out of range. 1e3 would be in range, so its exponent alone rules it out.
  // Rounding to whole microseconds comes before the range check: -31622400.0000004 rounds back
  // onto the limit and passes, while 31622400.0000005 rounds to one microsecond past it.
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
  for (const char* bad : {"", "abc", "1s", "nan", "inf", "1e12"}) {
    EXPECT_EQ(ParseOffset(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace minutemark
