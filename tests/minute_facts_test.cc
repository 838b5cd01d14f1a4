#include "encoder/minute_facts.h"

#include <gtest/gtest.h>

#include "machine/screen_model_services.h"
#include "platform/linux/local_clock.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

// The clock and zone of the Linux machine, stopped at one moment, with a
// leap second and DUT1 as given.
class StoppedLinuxClock final : public ScreenModelServices {
 public:
  StoppedLinuxClock(std::int64_t micros, LeapSecondAhead leap, std::int8_t dut1)
      : micros_(micros), leap_(leap), dut1_(dut1) {}
  CommandText CommandWord() override { return {}; }
  DateString DateText() override { return local_.DateText(Second()); }
  TimeString TimeText() override { return local_.TimeText(Second()); }
  MonotonicMicros MonotonicNow() override { return micros_; }
  MonotonicMicros NextSecondTurn() override { return micros_ + 1'000'000; }
  LocalZone ZoneAt(std::int16_t minutes_ahead) override {
    return local_.ZoneOfMinute(Second().posix_micros, minutes_ahead);
  }
  LeapSecondAhead NextLeapSecond() override { return leap_; }
  // Ten tenths a minute: which minute was asked shows in the answer.
  std::int8_t Dut1Tenths(std::int16_t minutes_ahead) override {
    return static_cast<std::int8_t>(dut1_ + 10 * minutes_ahead);
  }
  KeyText KeyPoll(MonotonicMicros) override { return {}; }
  void PortWrite(std::uint16_t, std::uint8_t) override {}
  [[noreturn]] void EndProgram() override { std::abort(); }

 private:
  // The whole second the clock texts name: the moment rounded to the nearest.
  CivilMoment Second() const { return {RoundedSecond(micros_) * 1'000'000, false}; }

  LocalClock local_;
  std::int64_t micros_;
  LeapSecondAhead leap_;
  std::int8_t dut1_;
};

// Read in second 59 of the minute before, the facts are those the tz
// database gives for the minute sent, across the changes of each code's
// home zone, UTC midnights and a zone east of UTC.
TEST(MinuteFacts, ReadInSecond59TheyAreTheTzDatabasesForTheMinuteSent) {
  struct Case {
    const char* zone;
    const char* utc;  // the minute sent
  };
  const Case cases[] = {
      {"Europe/London", "2026-07-01 11:34"},
      {"Europe/London", "2026-03-28 23:59"},  // the first frame warning of BST
      {"Europe/London", "2026-03-29 00:59"},  // the last minute of GMT
      {"Europe/London", "2026-03-29 01:00"},  // 02:00 BST
      {"Europe/London", "2026-10-25 00:59"},  // 01:59 BST
      {"Europe/London", "2026-10-25 01:00"},  // 01:00 GMT again
      {"Europe/London", "2026-12-31 23:59"},
      {"America/Denver", "2026-03-08 08:59"},  // 01:59 MST, DST from 02:00
      {"America/Denver", "2026-03-08 00:00"},  // the UTC day of the change begins
      {"America/Denver", "2026-11-01 07:59"},  // 01:59 MDT
      {"America/Denver", "2026-11-02 00:00"},
      {"America/Denver", "2027-01-01 00:00"},
      {"Asia/Tokyo", "2026-12-31 23:59"},  // 08:59 JST on the 1st
      {"Asia/Tokyo", "2026-07-01 15:00"},  // midnight JST
      {"Europe/Berlin", "2025-03-30 00:59"},
      {"UTC0", "2028-02-29 23:59"},
      // Summer time that begins and ends at 00:00 UTC, on the edge of the day.
      {"XST0XDT,M3.2.0/0,M11.1.0/1", "2026-03-08 12:00"},
      {"XST0XDT,M3.2.0/0,M11.1.0/1", "2026-11-01 12:00"},
  };
  for (const Case& c : cases) {
    testing::ScopedZone zone(c.zone);
    const std::time_t sent = UtcSeconds(c.utc);
    // Second 59 of the minute before, 13 minutes before a leap second's minute.
    StoppedLinuxClock machine((sent - 1) * 1'000'000LL, {13, 1}, -3);
    const CodeFacts read = ReadMinuteFacts(machine);
    const CodeFacts expected = FactsAt(sent);
    const std::string what = std::string(c.zone) + " " + c.utc;
    EXPECT_EQ(read.local, expected.local) << what;
    EXPECT_EQ(read.local_next, expected.local_next) << what;
    EXPECT_EQ(read.utc, expected.utc) << what;
    const SummerTimeFacts& r = read.summer_time;
    const SummerTimeFacts& e = expected.summer_time;
    EXPECT_EQ(r.at_minute, e.at_minute) << what;
    EXPECT_EQ(r.at_next_mark, e.at_next_mark) << what;
    EXPECT_EQ(r.hour_after_minute, e.hour_after_minute) << what;
    EXPECT_EQ(r.hour_after_next, e.hour_after_next) << what;
    EXPECT_EQ(r.at_utc_day_start, e.at_utc_day_start) << what;
    EXPECT_EQ(r.at_utc_day_end, e.at_utc_day_end) << what;
    EXPECT_EQ(read.leap.sign, 1) << what;
    EXPECT_EQ(read.leap.minutes_to, 12) << what;
    EXPECT_EQ(read.dut1_tenths, 7) << what;  // -3 asked a minute ahead
  }
}

// The machine counts the leap second from the minute it reads, the encoders
// from the minute sent; one that ended the minute read is past. DUT1 is the
// machine's at the minute sent and at the one after it.
TEST(MinuteFacts, TheLeapSecondCountsFromTheMinuteSentAndDut1IsOfItsMinutes) {
  testing::ScopedZone zone("UTC0");
  const std::int64_t second_59 = (UtcSeconds("2016-12-31 23:59") - 1) * 1'000'000LL;
  const struct {
    LeapSecondAhead ahead;
    LeapSecondDue due;
  } cases[] = {
      {{1, 1}, {1, 0}},    // read in 23:58: the minute sent holds it
      {{2, -1}, {-1, 1}},  // left out, a minute later
      {{0, 1}, {0, 0}},    // read in the leap minute itself: past for the next
      {{5, 0}, {0, 0}},    // none known
  };
  for (const auto& c : cases) {
    StoppedLinuxClock machine(second_59, c.ahead, -4);
    const CodeFacts facts = ReadMinuteFacts(machine);
    EXPECT_EQ(facts.leap.sign, c.due.sign) << c.ahead.minutes;
    EXPECT_EQ(facts.leap.minutes_to, c.due.minutes_to) << c.ahead.minutes;
    EXPECT_EQ(facts.dut1_tenths, 6) << c.ahead.minutes;
    EXPECT_EQ(facts.dut1_next_tenths, 16) << c.ahead.minutes;
  }
}

}  // namespace
}  // namespace minutemark
