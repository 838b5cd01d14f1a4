/*
 * Damages encoded minutes of five time codes and checks that a fault changes just the seconds it
 * should, into the expected symbols. Codes() gives each code a zone, a builder and a reader. The
 * tests set the zone, build a good minute, damage a copy, compare the two second by second with
 * Differing, and in places let the reader judge the result. The zone has to be set before
 * building, because the builders turn UTC instants into the station's local time. The last test
 * needs no minute: it checks which requested faults a code refuses, and in what words.
 */
#include "impair/code_faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "encoder/bpc_encoder.h"
#include "encoder/frame_layout.h"
#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"
#include "tests/support/bpc_decode.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/frame_decode.h"
#include "tests/support/jjy_decode.h"
#include "tests/support/msf_decode.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/wwvb_decode.h"

namespace minutemark {
namespace {

// DCF77's minute as the transmitter sends it: 100 or 200 ms from each
// second's start, nothing in the mark.
MinuteShape Dcf77Minute() {
  // Sunday 30 March 2025, 03:00 summer time. The minute digits are all 0, so the first parity bit
  // is 0; hour 3 sets seconds 29 and 30 (1 + 2), an even count, so the second parity bit is 0 too.
  // The fault table below counts on these values.
  AnnouncedMinute announced;
  announced.time = {2025, 3, 30, 3, 0};
  announced.weekday = 7;
  announced.summer_time = true;
  const MinuteFrame frame = LayoutFrame(announced, FrameKind::kStandard);
  MinuteShape minute;
  for (int s = 0; s < 59; ++s) {
    minute.seconds[s] = ReducedFromStart(frame[s] ? 200 : 100, frame[s] ? '1' : '0');
  }
  minute.seconds[59].symbol = 'M';
  return minute;
}

// A DCF77 receiver's reading: each second's bit from its pulse, the parities.
bool Dcf77ParitiesHold(const MinuteShape& minute) {
  // A second without a single pulse of 100 or 200 ms from its start makes the whole minute
  // unreadable, so a dropped second fails here before any parity is looked at. Second 59 must hold
  // no pulse, which is how a filled mark is noticed.
  MinuteFrame frame{};
  for (int s = 0; s < 59; ++s) {
    if (!ReducedOnce(minute.seconds[s], 0, 100) && !ReducedOnce(minute.seconds[s], 0, 200)) {
      return false;
    }
    frame[s] = minute.seconds[s].reduced[0].end_ms == 200;
  }
  return minute.seconds[59].count == 0 && Decode(frame).parities_ok;
}

// One code with what the tests need for it. The minute is a function rather than a value, because
// it must be built only after the caller has set the zone.
struct Coded {
  TimeCode code;
  const char* zone;
  std::function<MinuteShape()> minute;
  std::function<bool(const MinuteShape&)> read_ok;
};

std::vector<Coded> Codes() {
  return {
      {TimeCode::kDcf77, "Europe/Berlin", Dcf77Minute, Dcf77ParitiesHold},
      {TimeCode::kMsf, "Europe/London", [] { return EncodeMsfMinute(FactsAt("2026-07-01 11:33")); },
       [](const MinuteShape& m) { return ReadMsf(m).ok; }},
      {TimeCode::kWwvb, "UTC", [] { return EncodeWwvbMinute(FactsAt("2026-07-01 11:33")); },
       [](const MinuteShape& m) { return ReadWwvb(m).ok; }},
      {TimeCode::kJjy, "Asia/Tokyo", [] { return EncodeJjyMinute(FactsAt("2026-07-01 12:34")); },
       [](const MinuteShape& m) { return ReadJjy(m).ok; }},
      // 12:34 CST: M0000202032001131221 M1000202033001131221 M2000202033001131221
      {TimeCode::kBpc, "Asia/Shanghai", [] { return EncodeBpcMinute(FactsAt("2026-07-01 04:34")); },
       [](const MinuteShape& m) {
         const BpcReading r = ReadBpc(m);
         return r.frames[0].ok && r.frames[1].ok && r.frames[2].ok;
       }},
  };
}

// Lists the seconds that differ, separated by commas, or "" for none. It walks the length of `a`,
// so the undamaged minute goes first; a change of the length alone would not show.
std::string Differing(const MinuteShape& a, const MinuteShape& b) {
  std::string seconds;
  for (int s = 0; s < a.length; ++s) {
    if (a.seconds[s] == b.seconds[s]) continue;
    if (!seconds.empty()) seconds += ',';
    seconds += std::to_string(s);
  }
  return seconds;
}

// Each fault changes exactly its second, into the code's other symbol, and
// a receiver of the code notices or not as it can.
TEST(CodeFaults, ChangeTheirSecondsOnlyAndTheCodesOwnReaderSeesIt) {
  struct Case {
    TimeCode code;
    std::function<bool(MinuteShape&, TimeCode)> fault;
    const char* changed;
    const char* symbols;  // of the changed seconds, after
    bool read_ok;         // what the code's reader says of the minute after
  };
  // The closures capture by value: they are stored in the table and called after flip has
  // returned, when its parameters are gone.
  auto flip = [](int s, bool b = false) {
    return [=](MinuteShape& m, TimeCode c) { return FlipSecond(m, c, s, b); };
  };
  auto parity = [](int n) {
    return [=](MinuteShape& m, TimeCode c) { return BreakParity(m, c, n); };
  };
  auto drop_mark = [](MinuteShape& m, TimeCode c) { return DropMark(m, c); };
  // MSF's symbols count bit A as 1 and bit B as 2, so breaking parity 2 turns second 55 from 3
  // into 1. JJY's 12:34 UTC is 21:34 in Tokyo: hour 20 + 1 has parity 0, which becomes 1 at second
  // 36, and minute 20 + 10 + 4 has parity 1, which becomes 0 at second 37. BPC has two parities in
  // each 20-second frame, so number 6 is the last one of the third frame, at second 40 + 19 = 59.
  const Case cases[] = {
      {TimeCode::kDcf77, flip(30), "30", "0", false},  // hour 3: 29 and 30 are 1
      {TimeCode::kDcf77, parity(1), "28", "1", false},
      {TimeCode::kDcf77, parity(2), "35", "1", false},
      {TimeCode::kDcf77, parity(3), "58", "1", false},
      {TimeCode::kDcf77, drop_mark, "59", "0", false},
      {TimeCode::kMsf, flip(40), "40", "0", false},      // hour 12: 40A is 10
      {TimeCode::kMsf, flip(3, true), "3", "2", false},  // DUT1 0 becomes no unary code
      {TimeCode::kMsf, flip(54, true), "54", "3", false},
      {TimeCode::kMsf, parity(2), "55", "1", false},
      {TimeCode::kMsf, parity(4), "57", "3", false},
      {TimeCode::kMsf, drop_mark, "0", "0", false},
      {TimeCode::kWwvb, flip(1), "1", "1", true},  // no parity: a wrong minute reads well
      {TimeCode::kWwvb, drop_mark, "0", "0", false},
      {TimeCode::kJjy, flip(1), "1", "1", false},
      {TimeCode::kJjy, parity(1), "36", "1", false},
      {TimeCode::kJjy, parity(2), "37", "0", false},
      {TimeCode::kJjy, drop_mark, "0", "0", false},
      // A digit's flip changes its low bit, B its high one: one bit, which the parity catches.
      {TimeCode::kBpc, flip(5), "5", "3", false},
      {TimeCode::kBpc, flip(5, true), "5", "0", false},
      {TimeCode::kBpc, flip(41), "41", "3", false},  // P1 2 -> 3: no third of a minute
      {TimeCode::kBpc, parity(1), "10", "3", false},
      {TimeCode::kBpc, parity(2), "19", "0", false},
      {TimeCode::kBpc, parity(6), "59", "0", false},
      {TimeCode::kBpc, drop_mark, "0", "0", false},  // the first frame is lost
  };
  for (const Coded& coded : Codes()) {
    testing::ScopedZone zone(coded.zone);
    const MinuteShape original = coded.minute();
    // The undamaged minute has to read well first, or the failures expected below would prove
    // nothing.
    ASSERT_TRUE(coded.read_ok(original));
    for (const Case& c : cases) {
      if (c.code != coded.code) continue;
      // Each case damages a fresh copy, so that faults do not add up.
      MinuteShape minute = original;
      EXPECT_TRUE(c.fault(minute, c.code)) << c.changed;
      EXPECT_EQ(Differing(original, minute), c.changed);
      std::string symbols;
      for (int s = 0; s < minute.length; ++s) {
        if (!(minute.seconds[s] == original.seconds[s])) symbols += minute.seconds[s].symbol;
      }
      EXPECT_EQ(symbols, c.symbols) << "second " << c.changed;
      EXPECT_EQ(coded.read_ok(minute), c.read_ok) << "second " << c.changed;
    }
  }
}

TEST(CodeFaults, AFlipTwiceIsTheMinuteAgain) {
  for (const Coded& coded : Codes()) {
    testing::ScopedZone zone(coded.zone);
    const MinuteShape original = coded.minute();
    MinuteShape minute = original;
    for (int s : {21, 33, 57}) {
      // The && runs the flips in order and needs both to succeed, so these seconds must carry a
      // bit in all five codes.
      ASSERT_TRUE(FlipSecond(minute, coded.code, s) && FlipSecond(minute, coded.code, s));
    }
    EXPECT_EQ(Differing(original, minute), "");
  }
}

TEST(CodeFaults, LeaveSecondsWithoutABitAlone) {
  struct Case {
    TimeCode code;
    int second;
  };
  // Markers, and second 60, which lies past the end of an ordinary minute. A flip must return
  // false and leave the minute as it was.
  const Case cases[] = {
      {TimeCode::kDcf77, 59}, {TimeCode::kMsf, 0},    {TimeCode::kWwvb, 9}, {TimeCode::kJjy, 49},
      {TimeCode::kJjy, 60},   {TimeCode::kDcf77, 60}, {TimeCode::kBpc, 20}, {TimeCode::kBpc, 40},
  };
  for (const Coded& coded : Codes()) {
    testing::ScopedZone zone(coded.zone);
    for (const Case& c : cases) {
      if (c.code != coded.code) continue;
      MinuteShape minute = coded.minute();
      EXPECT_FALSE(FlipSecond(minute, c.code, c.second)) << c.second;
      EXPECT_EQ(Differing(coded.minute(), minute), "") << c.second;
    }
  }
  // JJY's call sign, seconds 40-48 of minutes 15 and 45.
  testing::ScopedZone zone("Asia/Tokyo");
  // This is 21:45 in Tokyo, a minute with the call sign, so second 42 holds no bit to flip.
  MinuteShape minute = EncodeJjyMinute(FactsAt("2026-07-01 12:45"));
  EXPECT_FALSE(FlipSecond(minute, TimeCode::kJjy, 42));
  // The code passed in decides here, not the minute: WWVB has no parity, so the call is refused
  // even on a JJY minute, which has two.
  EXPECT_FALSE(BreakParity(minute, TimeCode::kWwvb, 1));
}

// MSF's time block moves with a leap second; its parities move with it.
TEST(CodeFaults, FindMsfParitiesInAMinuteWithALeapSecond) {
  testing::ScopedZone zone("Europe/London");
  struct Case {
    LeapSecondAt leap;
    const char* changed;
  };
  // Parity 1 stands at second 54 of an ordinary minute. An inserted second moves it to 55, a
  // removed one to 53.
  const Case cases[] = {{{2016, 12, +1}, "55"}, {{2030, 6, -1}, "53"}};
  for (const Case& c : cases) {
    const char* sent = c.leap.sign > 0 ? "2016-12-31 23:59" : "2030-06-30 23:59";
    const MinuteShape original = EncodeMsfMinute(FactsAt(sent, c.leap));
    MinuteShape minute = original;
    ASSERT_TRUE(BreakParity(minute, TimeCode::kMsf, 1));
    EXPECT_EQ(Differing(original, minute), c.changed);
    EXPECT_FALSE(ReadMsf(minute).ok);
  }
}

TEST(CodeFaults, DropEmptiesOneSecond) {
  MinuteShape minute = Dcf77Minute();
  const MinuteShape original = minute;
  EXPECT_TRUE(DropSecond(minute, 17));
  EXPECT_EQ(Differing(original, minute), "17");
  EXPECT_EQ(minute.seconds[17].count, 0);
  // The first drop left no reduced stretch in second 17, so a repeat finds nothing to remove and
  // returns false.
  EXPECT_FALSE(DropSecond(minute, 17));
  EXPECT_FALSE(DropSecond(minute, 59));  // the mark has nothing to drop
  EXPECT_FALSE(DropSecond(minute, 60));
}

TEST(CodeFaults, RefuseWhatTheCodeDoesNotHave) {
  struct Case {
    const char* asked;
    TimeCode code;
    const char* error;
  };
  // An empty error means the fault is accepted. A list is refused for one bad entry: in flip:30,0
  // the 30 is a bit, but the 0 is a marker. No minute is consulted, so drop:59 passes for DCF77,
  // though DropSecond returns false on that empty mark.
  const Case cases[] = {
      {"parity", TimeCode::kWwvb, "WWVB has no parity bits"},
      {"parity:3", TimeCode::kJjy, "JJY has 2 parity bits, not 3"},
      {"parity:4", TimeCode::kDcf77, "DCF77 has 3 parity bits, not 4"},
      {"parity:4", TimeCode::kMsf, ""},
      {"flip:59", TimeCode::kDcf77, "second 59 of DCF77 is a marker, not a bit (drop-mark?)"},
      {"flip:30,0", TimeCode::kMsf, "second 0 of MSF is a marker, not a bit (drop-mark?)"},
      {"flip:29", TimeCode::kWwvb, "second 29 of WWVB is a marker, not a bit (drop-mark?)"},
      {"flip:54B", TimeCode::kDcf77, "second '54B': DCF77 has no bit B"},
      {"flip:54B", TimeCode::kMsf, ""},
      {"flip:0", TimeCode::kDcf77, ""},
      {"drop:59", TimeCode::kDcf77, ""},
      {"parity:6", TimeCode::kBpc, ""},
      {"parity:6", TimeCode::kMsf, "MSF has 4 parity bits, not 6"},
      {"flip:40", TimeCode::kBpc, "second 40 of BPC is a marker, not a bit (drop-mark?)"},
      {"flip:5B,59", TimeCode::kBpc, ""},
  };
  for (const Case& c : cases) {
    const ParsedImpair parsed = ParseImpairSpec(c.asked);
    // Each request must parse, so that the error compared next comes from the check against the
    // code and not from the syntax.
    ASSERT_EQ(parsed.error, "") << c.asked;
    EXPECT_EQ(CheckFaultForCode(parsed.asked, c.code), c.error) << c.asked;
  }
}

}  // namespace
}  // namespace minutemark
