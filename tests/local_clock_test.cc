#include "platform/linux/local_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

// Central European time with its summer rule, written out so that the test
// needs no zone files.
constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

class LocalClockTest : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{kCentralEurope};
  LocalClock clock_;
};

// Microseconds since the epoch of a UTC moment.
std::int64_t Utc(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  return MicrosOf({year, month, day, hour, minute, second, hundredths});
}

// The whole second nearest to a moment, outside a leap second: the clock as
// the machine reads it for the texts.
CivilMoment NearestSecond(std::int64_t micros) {
  return {RoundedSecond(micros) * 1'000'000, false};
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
    EXPECT_EQ(clock_.DateText(NearestSecond(c.micros)), TextView(c.date, 10));
    EXPECT_EQ(clock_.TimeText(NearestSecond(c.micros)), TextView(c.time, 8));
  }
}

// A leap second reads as second 60 of the minute it ends, in the texts and
// the readings; the second before it, of the same POSIX time, keeps its own.
TEST_F(LocalClockTest, ALeapSecondIsSecond60OfItsMinute) {
  const std::int64_t last = Utc(2016, 12, 31, 23, 59, 59, 0);
  const CivilMoment before{last, false}, leap{last, true};
  EXPECT_EQ(clock_.TimeText(before), TextView("00:59:59", 8));
  EXPECT_EQ(clock_.TimeText(leap), TextView("00:59:60", 8));
  EXPECT_EQ(clock_.DateText(leap), TextView("01-01-2017", 10));
  EXPECT_EQ(clock_.TimeText(before), TextView("00:59:59", 8));
  EXPECT_EQ(clock_.At({last + 250'000, false}).second, 59);
  EXPECT_EQ(clock_.At({last + 250'000, true}).second, 60);
}

TEST_F(LocalClockTest, ZoneOfAMinuteAheadSeesTheChangeAtItsMinute) {
  const LocalZone cet{60, false}, cest{120, true};
  // 01:58:59.40 CET on the day of the spring change: the minute of 01:58.
  const std::int64_t before = Utc(2025, 3, 30, 0, 58, 59, 40);
  EXPECT_EQ(clock_.ZoneOfMinute(before, 0), cet);
  EXPECT_EQ(clock_.ZoneOfMinute(before, 1), cet);   // 01:59 CET
  EXPECT_EQ(clock_.ZoneOfMinute(before, 2), cest);  // 02:00 CET is 03:00 CEST
  // Rounded up into the next minute, everything shifts by one.
  EXPECT_EQ(clock_.ZoneOfMinute(Utc(2025, 3, 30, 0, 58, 59, 60), 1), cest);
  EXPECT_EQ(clock_.ZoneOfMinute(Utc(2025, 10, 26, 0, 59, 0, 0), 1), cet);  // back at 03:00 CEST
}

}  // namespace
}  // namespace minutemark

namespace minutemark {
namespace {

std::int64_t UtcMicros(int year, int month, int day, int hour, int minute, int second) {
  return MicrosOf({year, month, day, hour, minute, second, 0});
}

// The zone database's own zones (tzdata): summer time by the offsets, in
// zones whose tzdata flag says otherwise (Irish winter is "daylight saving"
// there, with a negative offset) or nothing, and in both hemispheres.
TEST(LocalClockZones, SummerTimeIsTheLargerOffsetOfTheYear) {
  struct Case {
    const char* zone;
    std::int64_t universal;
    LocalZone expected;
  };
  const Case cases[] = {
      {"Europe/Dublin", UtcMicros(2026, 1, 15, 12, 0, 0), {0, false}},
      {"Europe/Dublin", UtcMicros(2026, 7, 15, 12, 0, 0), {60, true}},
      {"Europe/Dublin",
       UtcMicros(2040, 1, 15, 12, 0, 0),
       {0, false}},  // by the rule after the table
      {"Europe/Dublin", UtcMicros(2040, 7, 15, 12, 0, 0), {60, true}},
      {"Europe/London", UtcMicros(2026, 1, 15, 12, 0, 0), {0, false}},
      {"Europe/London", UtcMicros(2026, 7, 15, 12, 0, 0), {60, true}},
      {"Europe/Berlin", UtcMicros(2026, 1, 15, 12, 0, 0), {60, false}},
      {"Europe/Berlin", UtcMicros(2040, 7, 15, 12, 0, 0), {120, true}},
      {"Australia/Sydney", UtcMicros(2026, 1, 15, 12, 0, 0), {660, true}},
      {"Australia/Sydney", UtcMicros(2026, 7, 15, 12, 0, 0), {600, false}},
      {"Australia/Sydney", UtcMicros(2040, 12, 25, 12, 0, 0), {660, true}},
      {"UTC", UtcMicros(2026, 1, 15, 12, 0, 0), {0, false}},
      {"UTC", UtcMicros(2026, 7, 15, 12, 0, 0), {0, false}},
      {"Asia/Tokyo", UtcMicros(2026, 7, 15, 12, 0, 0), {540, false}},
      // Moscow kept +4 for good from March 2011 to October 2014: standard time.
      {"Europe/Moscow", UtcMicros(2010, 7, 15, 12, 0, 0), {240, true}},
      {"Europe/Moscow", UtcMicros(2012, 7, 15, 12, 0, 0), {240, false}},
      // The changes themselves, at 01:00 UTC.
      {"Europe/Dublin", UtcMicros(2026, 3, 29, 0, 59, 59), {0, false}},
      {"Europe/Dublin", UtcMicros(2026, 3, 29, 1, 0, 0), {60, true}},
      {"Europe/Dublin", UtcMicros(2026, 10, 25, 0, 59, 59), {60, true}},
      {"Europe/Dublin", UtcMicros(2026, 10, 25, 1, 0, 0), {0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.universal / 1'000'000));
    testing::ScopedZone zone(c.zone);
    LocalClock clock;
    EXPECT_EQ(clock.ZoneOfMinute(c.universal, 0), c.expected);
  }
}

// What the C library says of a moment, asked afresh.
struct Reference {
  LocalDateTime civil;
  std::int16_t utc_offset_minutes;
};

Reference ReferenceAt(std::int64_t micros) {
  const time_t t = static_cast<time_t>(FloorDiv(micros, 1'000'000));
  tm local{};
  localtime_r(&t, &local);
  return {LocalDateTimeAt(micros), static_cast<std::int16_t>(local.tm_gmtoff / 60)};
}

std::string Show(const LocalDateTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.hundredths);
  return text;
}

// Local civil time minus the moment, in seconds: where it moves, the zone changed.
std::int64_t CivilOffset(std::int64_t micros, const LocalDateTime& civil) {
  return FloorDiv(MicrosOf({civil.year, civil.month, civil.day, civil.hour, civil.minute,
                            civil.second, 0}),
                  1'000'000) -
         FloorDiv(micros, 1'000'000);
}

void ExpectReadsAsReference(LocalClock& clock, std::int64_t micros) {
  const Reference want = ReferenceAt(micros);
  ASSERT_EQ(Show(clock.At(micros)), Show(want.civil)) << "at " << micros;
  const LocalDateTime rounded = LocalDateTimeAt(RoundedSecond(micros) * 1'000'000);
  ASSERT_EQ(clock.TimeText(NearestSecond(micros)), TimeTextOf(rounded)) << "at " << micros;
  ASSERT_EQ(clock.DateText(NearestSecond(micros)), DateTextOf(rounded)) << "at " << micros;
  const std::int64_t minute_start = FloorDiv(RoundedSecond(micros), 60) * 60'000'000;
  ASSERT_EQ(clock.ZoneOfMinute(micros, 0).utc_offset_minutes,
            ReferenceAt(minute_start).utc_offset_minutes)
      << "at " << micros;
}

// The readings that the machine takes through the zone's stretches against
// the C library asked at every one: over a year of each zone in steps of a
// few hours, second by second where the zone changed between two steps (each
// with the second before it), and with a reading an hour back after each
// step (a clock stepped back). Years after
// 2037 are where glibc turns from the zone file's table to its rule; a right/
// zone counts leap seconds.
TEST(LocalClockZones, ReadsAsTheCLibraryAskedAtEveryMoment) {
  struct Case {
    const char* zone;
    int year;
  };
  const Case cases[] = {
      {"Europe/Berlin", 2026},
      {"Europe/Berlin", 2040},
      {"Europe/Dublin", 2026},
      {"Europe/Dublin", 2040},
      {"Australia/Sydney", 2026},
      {"Australia/Sydney", 2041},
      {"America/New_York", 2039},
      {"Australia/Lord_Howe", 2026},
      {"Europe/Moscow", 2011},
      {"Europe/Moscow", 2014},
      {"UTC", 2026},
      {"right/Europe/Berlin", 2016},
      {"Europe/Dublin", 1916},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 9999},
  };
  constexpr std::int64_t kStep = (3 * 3600 + 7 * 60 + 11) * 1'000'000LL + 370'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
    testing::ScopedZone zone(c.zone);
    LocalClock clock;
    std::int64_t last = UtcMicros(c.year, 1, 1, 0, 0, 0) - 86'400'000'000LL;
    const std::int64_t end = UtcMicros(c.year, 12, 31, 0, 0, 0) + 2 * 86'400'000'000LL;
    std::int64_t last_offset = CivilOffset(last, LocalDateTimeAt(last));
    for (std::int64_t m = last + kStep; m < end; last = m, m += kStep) {
      const std::int64_t offset = CivilOffset(m, LocalDateTimeAt(m));
      if (offset != last_offset) {
        for (std::int64_t s = last; s < m; s += 1'000'000) {
          ExpectReadsAsReference(clock, s + 500'000);
          ExpectReadsAsReference(clock, s - 500'000);  // and back over the change
        }
      }
      last_offset = offset;
      ExpectReadsAsReference(clock, m);
      ExpectReadsAsReference(clock, m - 3'600'500'000);
    }
  }
}

}  // namespace
}  // namespace minutemark
