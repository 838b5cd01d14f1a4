#include "app/time_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "scoped_zone.h"

namespace minutemark {
namespace {

class ZoneTest : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};
};

constexpr std::int64_t kSecond = 1'000'000;

TEST_F(ZoneTest, StartTimesAreLocalAndRefuseWhatTheZoneSkips) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> micros;
  };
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
