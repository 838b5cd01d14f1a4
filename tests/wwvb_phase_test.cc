#include "encoder/wwvb_phase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/shape_read.h"
#include "tests/support/wwvb_phase_read.h"

namespace minutemark {
namespace {

// US Mountain time, the station's own, for the DST state.
class WwvbPhase : public ::testing::Test {
  testing::ScopedZone zone_{"America/Denver"};
};

std::string BitsOf(const PhaseTrack& track) {
  std::string bits;
  for (int s = 0; s < track.length; ++s) bits += track.bits[s] ? '1' : '0';
  return bits;
}

TEST_F(WwvbPhase, SendsTheKnownMinutes) {
  const LeapSecondAt end_of_2016{2016, 12, +1};
  struct Case {
    const char* minute;  // UTC
    std::optional<LeapSecondAt> leap;
    const char* bits;
  };
  const Case cases[] = {
      // NIST's own example (its arbitrary 1s in 39 and 49 sent as 0 here).
      {"2012-07-04 17:30", {}, "0011101101 0001001000 0011001000 0110001100 0011010000 0110110110"},
      {"2026-07-01 12:34", {}, "0011101101 0001000100 0110101000 1010100110 0110010000 0110110110"},
      // DST starts today (10), and ends today (01).
      {"2026-03-08 03:00", {}, "0011101101 0001001000 0110100100 0010000010 0010100100 1100110110"},
      {"2026-11-01 12:00", {}, "0011101101 0000000100 0110101110 0101110100 1110000100 1010110110"},
      // A month that ends with a leap second, and its last minute of 61 bits.
      {"2016-12-15 12:00", end_of_2016,
       "0011101101 0000010100 0100010000 0001011000 1110000110 0010110110"},
      {"2016-12-31 23:59", end_of_2016,
       "0011101101 0001011101 0100010000 0111001100 0111111110 0010110110 0"},
      {"2026-12-31 23:59", {}, "0011101101 0000100101 0110110000 1011000110 0111111010 0000110110"},
      // Extended symbol #2 (DST in effect, the day's first half hour), all six minutes.
      {"2026-07-01 00:10", {}, "1111110011 0110101010 0010010011 0011110001 1101110101 1110100101"},
      {"2026-07-01 00:11", {}, "1001010011 1001000110 0010111000 0100001101 0000011111 0110000001"},
      {"2026-07-01 00:12", {}, "0101101110 1000111010 1100101100 1101110001 1000010110 1001110100"},
      {"2026-07-01 00:13", {}, "1010100001 0111000101 1010110110 1111111100 0000100100 1001011010"},
      {"2026-07-01 00:14", {}, "1000000110 1111100000 1011000010 0001110100 0110001001 1100101001"},
      {"2026-07-01 00:15", {}, "1010010111 1010111011 1000111100 1100100100 0101010110 1100111111"},
      // Symbol #70: chosen by the hour (17:10 in DST), not by the minute alone.
      {"2026-07-01 17:10", {}, "1110010001 1000101110 0001000011 0100000111 1101100000 0101011011"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsOf(EncodeWwvbPhaseMinute(FactsAt(c.minute, c.leap))), Ungrouped(c.bits))
        << c.minute;
  }
}

TEST_F(WwvbPhase, CountsTheMinutesOfTheCentury) {
  struct Case {
    CivilMinute utc;
    std::int32_t time;
  };
  const Case cases[] = {
      {{2012, 7, 4, 17, 30}, 6'578'970},   // the two values NIST quotes
      {{2016, 7, 28, 21, 30}, 8'717'610},  //
      {{2000, 1, 1, 0, 0}, 0},
      {{2099, 12, 31, 23, 59}, 52'595'999},  // the century's last minute
      {{2100, 1, 1, 0, 0}, 0},               // and the count starts again
  };
  for (const Case& c : cases) EXPECT_EQ(WwvbMinuteOfCentury(c.utc), c.time) << c.utc.year;
}

// Whole days of frames read back: the time word against the count of the
// machine's own calendar, parities and DST/leap words well formed.
TEST_F(WwvbPhase, EveryTimeFrameOfADayReadsBack) {
  const std::time_t epoch = UtcSeconds(2000, 1, 1, 0, 0);
  for (const char* day : {"2026-03-08 00:00", "2028-02-29 00:00", "2026-11-01 00:00"}) {
    const std::time_t start = UtcSeconds(day);
    for (int m = 0; m < 1440; ++m) {
      const std::time_t t = start + 60 * m;
      const WwvbPhaseReading r = ReadWwvbPhase(WwvbPhaseTimeFrame(FactsAt(t)));
      ASSERT_TRUE(r.ok) << day << " +" << m << " " << r.bits;
      ASSERT_EQ(r.time, (t - epoch) / 60) << day << " +" << m;
      ASSERT_EQ(r.dst_next, 0b011011);  // the US rules, in either group
    }
  }
}

TEST(WwvbPhaseParity, IsAHammingCodeThatFindsEachWrongBit) {
  for (std::int32_t time : {0, 1, 6'578'970, 8'717'610, 33'554'431, 52'595'999}) {
    const std::uint32_t word = (static_cast<std::uint32_t>(time) << 5) | WwvbTimeParity(time);
    ASSERT_EQ(HammingSyndrome(word), 0) << time;
    std::set<int> syndromes;
    for (int n = 0; n < 31; ++n) syndromes.insert(HammingSyndrome(word ^ (1u << n)));
    EXPECT_EQ(syndromes.size(), 31u) << time;
    EXPECT_EQ(syndromes.count(0), 0u) << time;
  }
}

// leap_sec[1] from 00:00 UTC on the month's first day until its last minute.
TEST_F(WwvbPhase, AnnouncesTheLeapSecondForItsMonth) {
  const LeapSecondAt end_of_2016{2016, 12, +1};
  struct Case {
    const char* minute;  // UTC
    LeapSecondAt leap;
    int length, dst_ls;
  };
  const Case cases[] = {
      {"2016-11-30 23:59", end_of_2016, 60, 0b01000},  // standard time, nothing yet
      {"2016-12-01 00:00", end_of_2016, 60, 0b11001},
      {"2016-12-31 23:59", end_of_2016, 61, 0b11001},
      {"2017-01-01 00:00", end_of_2016, 60, 0b01000},
      {"2016-12-31 23:59", {2016, 12, -1}, 59, 0b00100},  // left out: bit 59 goes
      {"2030-06-30 23:59", {2030, 6, -1}, 59, 0b01101},   // in DST
  };
  for (const Case& c : cases) {
    const PhaseTrack track = EncodeWwvbPhaseMinute(FactsAt(c.minute, c.leap));
    const WwvbPhaseReading r = ReadWwvbPhase(track);
    EXPECT_EQ(track.length, c.length) << c.minute;
    EXPECT_TRUE(r.ok) << c.minute;
    EXPECT_EQ(r.dst_ls, c.dst_ls) << c.minute;
  }
}

TEST(WwvbPhaseSymbols, FollowTheHalfHourAndTheDstState) {
  struct Case {
    int hour, minute, dst_on, symbol;
  };
  const Case cases[] = {
      {0, 10, 0, 1},   {0, 10, 3, 2},   {0, 40, 0, 3},    {23, 40, 0, 95},
      {23, 40, 3, 96}, {17, 10, 3, 70},                                     // an ordinary day
      {3, 40, 2, 15},  {4, 10, 2, 97},  {10, 40, 2, 123}, {11, 10, 2, 46},  // DST starts
      {3, 40, 1, 16},  {4, 10, 1, 98},  {10, 40, 1, 124}, {11, 10, 1, 45},  // DST ends
  };
  for (const Case& c : cases) {
    const CivilMinute utc{2026, 7, 1, static_cast<std::int8_t>(c.hour),
                          static_cast<std::int8_t>(c.minute)};
    EXPECT_EQ(WwvbSixMinuteSymbol(utc, c.dst_on), c.symbol) << c.hour << ":" << c.minute;
  }
}

// The minutes either side of the six-minute frames send the time frame.
TEST_F(WwvbPhase, SendsExtendedSymbolsOnlyInTheirSixMinutes) {
  for (const char* minute :
       {"2026-07-01 17:09", "2026-07-01 17:16", "2026-07-01 17:39", "2026-07-01 17:46"}) {
    EXPECT_TRUE(ReadWwvbPhase(EncodeWwvbPhaseMinute(FactsAt(minute))).ok) << minute;
  }
}

TEST(WwvbPhaseSchedule, GivesTheAdvanceNoticeOfARule) {
  struct Case {
    WwvbDstRule rule;
    bool next_is_end;
    int word;
  };
  const Case cases[] = {
      {kUsDstRule, false, 0b011011},   {kUsDstRule, true, 0b011011},
      {{0, 1, 0, 2}, false, 0b110001}, {{0, 1, -4, 3}, true, 0b110010},
      {{0, 1, 3, 1}, true, 0b111101},  {{7, 3, 0, 2}, false, 0b011100},
      {{8, 2, 0, 2}, false, 0b100011},  // no notice for a change the table lacks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WwvbDstNext(c.rule, c.next_is_end), c.word)
        << c.rule.spring_weeks << " " << c.rule.fall_weeks << " " << c.next_is_end;
  }
}

}  // namespace
}  // namespace minutemark
