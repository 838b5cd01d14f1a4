#include "encoder/frame_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/frame_decode.h"
#include "tests/support/simulated_machine.h"

namespace minutemark {
namespace {

constexpr char kFrameOf1235On20241221[] =
    "00000000000000000000010101100010010010000101101001001001000";

CivilMinute Minute(int year, int month, int day, int hour, int minute) {
  return {static_cast<std::int16_t>(year), static_cast<std::int8_t>(month),
          static_cast<std::int8_t>(day), static_cast<std::int8_t>(hour),
          static_cast<std::int8_t>(minute)};
}

TEST(LayoutFrame, BuildsTheKnownFrameOfASaturdayAfternoon) {
  const MinuteFrame frame = LayoutFrame({Minute(2024, 12, 21, 12, 35), 6});
  EXPECT_EQ(Digits(frame), kFrameOf1235On20241221);
  EXPECT_EQ(frame[28] + frame[35] + frame[58], 0);
}

TEST(LayoutFrame, PlacesEachDigitInItsOwnEntries) {
  struct Case {
    CivilMinute time;
    int weekday;
    std::string ones;  // the entries 21..58 that must be 1, as their indices
  };
  // Each case sets one field apart from an all-zero minute (00:00, day 0 is
  // not a date but isolates the field) and lists the ones it must produce.
  const Case cases[] = {
      {Minute(2000, 0, 0, 0, 50), 0, "25 27"},       // minute tens 5, odd: no parity
      {Minute(2000, 0, 0, 0, 7), 0, "21 22 23 28"},  // three ones: parity 1
      {Minute(2000, 0, 0, 20, 0), 0, "34 35"},       // hour tens 2 sets entry 34 only
      {Minute(2000, 0, 30, 0, 0), 0, "40 41"},       // day tens 3: 40 and 41, even
      {Minute(2000, 10, 0, 0, 0), 0, "49 58"},       // month tens 1 sets entry 49 only
      {Minute(2099, 0, 0, 0, 0), 0, "50 53 54 57"},  // year 99: 1001 1001, even
      {Minute(2000, 0, 0, 0, 0), 7, "42 43 44 58"},  // Sunday is 7
  };
  for (const Case& c : cases) {
    const MinuteFrame frame = LayoutFrame({c.time, static_cast<std::int8_t>(c.weekday)});
    std::string ones;
    for (int i = 0; i < 59; ++i) {
      if (frame[i] == 0) continue;
      if (!ones.empty()) ones += ' ';
      ones += std::to_string(i);
    }
    EXPECT_EQ(ones, c.ones) << "case " << c.ones;
  }
}

TEST(WeekdayOf, FollowsTheGregorianCalendar) {
  struct Case {
    int year, month, day, weekday;
  };
  const Case cases[] = {
      {1900, 12, 31, 1}, {1901, 1, 1, 2},   {2000, 2, 29, 2},  {2000, 3, 1, 3},  {2001, 2, 28, 3},
      {2001, 3, 1, 4},   {2024, 12, 21, 6}, {2024, 12, 22, 7}, {2096, 2, 29, 3}, {2100, 2, 28, 7},
      {2100, 3, 1, 1},   {2400, 2, 29, 2},  {9999, 12, 31, 5}, {1, 1, 1, 1},     {1970, 1, 1, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeekdayOf(DayNumber(c.year, c.month, c.day)), c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
  }
  static_assert(WeekdayOf(DayNumber(2024, 12, 21)) == 6);
}

// The month table is filled at start-up; a frame built without it is no different.
TEST(FrameEncoder, NeedsNoMonthTableFilledFirst) {
  SimulatedMachine machine({2001, 3, 1, 9, 40, 59});
  FrameEncoder encoder(machine, FrameKind::kPlain);
  encoder.EncodeNextMinute();
  EXPECT_EQ(Decode(encoder.frame()).weekday, 4);  // Thursday 1 March 2001
  const MonthOffsets before = encoder.month_offsets();
  encoder.InitMonthOffsets();
  EXPECT_EQ(encoder.month_offsets(), before);
  EXPECT_EQ(before[2], 59);
  EXPECT_EQ(before[11], 334);
}

// The encoder reads the clock in second 59 and announces the minute that
// follows the one about to be sent: the reading's minute plus two, carried.
TEST(FrameEncoder, AnnouncesTheMinuteAfterTheNextWithEveryFieldCarried) {
  struct Case {
    LocalDateTime reading;
    int minute, hour, day, weekday, month, year;
  };
  const Case cases[] = {
      {{2024, 12, 21, 12, 33, 59}, 35, 12, 21, 6, 12, 24},
      {{2000, 3, 1, 9, 40, 59}, 42, 9, 1, 3, 3, 0},
      {{2024, 12, 21, 12, 58, 59}, 0, 13, 21, 6, 12, 24},
      {{2024, 12, 21, 12, 59, 59}, 1, 13, 21, 6, 12, 24},
      {{2024, 2, 28, 23, 58, 59}, 0, 0, 29, 4, 2, 24},
      {{2024, 2, 29, 23, 58, 59}, 0, 0, 1, 5, 3, 24},
      {{2023, 2, 28, 23, 59, 59}, 1, 0, 1, 3, 3, 23},
      {{2024, 12, 31, 23, 58, 59}, 0, 0, 1, 3, 1, 25},
      {{2100, 2, 28, 23, 58, 59}, 0, 0, 1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SimulatedMachine machine(c.reading);
    FrameEncoder encoder(machine, FrameKind::kPlain);
    encoder.InitMonthOffsets();
    encoder.EncodeNextMinute();
    const auto d = Decode(encoder.frame());
    const std::string at = std::string(TimeTextOf(c.reading).view().data(), 8) + " " +
                           std::string(DateTextOf(c.reading).view().data(), 10);
    EXPECT_EQ(d.minute, c.minute) << at;
    EXPECT_EQ(d.hour, c.hour) << at;
    EXPECT_EQ(d.day, c.day) << at;
    EXPECT_EQ(d.weekday, c.weekday) << at;
    EXPECT_EQ(d.month, c.month) << at;
    EXPECT_EQ(d.year, c.year) << at;
    EXPECT_TRUE(d.parities_ok) << at;
  }
}

TEST(FrameEncoder, ShowsTheBitStringOnRowThree) {
  SimulatedMachine machine({2024, 12, 21, 12, 33, 59});
  machine.MoveCursor(3, 40);
  machine.WriteText("stale text beyond the frame", Ending::kNone);
  FrameEncoder encoder(machine, FrameKind::kPlain);
  encoder.InitMonthOffsets();
  encoder.EncodeNextMinute();
  EXPECT_EQ(encoder.bit_string(), TextView(kFrameOf1235On20241221));
  const std::string row(machine.screen().RowText(3).data(), 80);
  EXPECT_EQ(row.substr(0, 59), kFrameOf1235On20241221);
  EXPECT_EQ(machine.screen().cursor_row(), 4);
  EXPECT_EQ(machine.screen().cursor_column(), 1);
}

}  // namespace
}  // namespace minutemark

namespace minutemark {
namespace {

// Central European time in 2025: CET (UTC+1), CEST (UTC+2) from 30 March
// 01:00 UTC, CET again from 26 October 01:00 UTC.
std::vector<SimulatedMachine::ZoneChange> Berlin2025() {
  const LocalZone cet{60, false}, cest{120, true};
  return {{MicrosOf({2000, 1, 1, 0, 0, 0}), cet},
          {MicrosOf({2025, 3, 30, 1, 0, 0}), cest},
          {MicrosOf({2025, 10, 26, 1, 0, 0}), cet}};
}

TEST(FrameEncoder, FollowsTheLocalZoneAcrossItsChangesAndMarksThemInStandardFrames) {
  struct Case {
    const char* reading;      // local, for the message
    LocalDateTime universal;  // the same moment in UTC
    int hour, minute, day;    // the announced local minute
    const char* bits16to20;   // in a standard frame
  };
  const Case cases[] = {
      {"03-29 12:00:59 CET", {2025, 3, 29, 11, 0, 59}, 12, 2, 29, "00101"},
      {"03-30 00:58:59 CET", {2025, 3, 29, 23, 58, 59}, 1, 0, 30, "00101"},
      {"03-30 00:59:59 CET", {2025, 3, 29, 23, 59, 59}, 1, 1, 30, "10101"},
      {"03-30 01:57:59 CET", {2025, 3, 30, 0, 57, 59}, 1, 59, 30, "10101"},
      {"03-30 01:58:59 CET", {2025, 3, 30, 0, 58, 59}, 3, 0, 30, "11001"},
      {"03-30 01:59:59 CET", {2025, 3, 30, 0, 59, 59}, 3, 1, 30, "01001"},
      {"06-15 12:00:59 CEST", {2025, 6, 15, 10, 0, 59}, 12, 2, 15, "01001"},
      {"10-26 01:59:59 CEST", {2025, 10, 25, 23, 59, 59}, 2, 1, 26, "11001"},
      {"10-26 02:58:59 CEST", {2025, 10, 26, 0, 58, 59}, 2, 0, 26, "10101"},
      {"10-26 02:59:59 CEST", {2025, 10, 26, 0, 59, 59}, 2, 1, 26, "00101"},
      {"10-26 02:58:59 CET", {2025, 10, 26, 1, 58, 59}, 3, 0, 26, "00101"},
  };
  for (FrameKind kind : {FrameKind::kPlain, FrameKind::kStandard}) {
    for (const Case& c : cases) {
      SimulatedMachine machine(c.universal);
      machine.SetZone(Berlin2025());
      FrameEncoder encoder(machine, kind);
      encoder.InitMonthOffsets();
      encoder.EncodeNextMinute();
      const MinuteFrame& frame = encoder.frame();
      const auto d = Decode(frame);
      EXPECT_EQ(d.hour * 100 + d.minute, c.hour * 100 + c.minute) << c.reading;
      EXPECT_EQ(d.day, c.day) << c.reading;
      EXPECT_TRUE(d.parities_ok) << c.reading;
      const std::string early = Digits(frame).substr(0, 21);
      const std::string expected_16to20 = kind == FrameKind::kStandard ? c.bits16to20 : "00000";
      EXPECT_EQ(early, std::string(16, '0') + expected_16to20) << c.reading;
    }
  }
}

}  // namespace
}  // namespace minutemark
