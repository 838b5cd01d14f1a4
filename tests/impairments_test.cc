#include "impair/impairments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "impair/impaired_minutes.h"
#include "tests/support/shape_read.h"

namespace minutemark {
namespace {

// DCF77's minute of all zeros: 100 ms from each second's start, an empty mark.
MinuteShape Zeros() {
  MinuteShape minute;
  for (int s = 0; s < 59; ++s) minute.seconds[s] = ReducedFromStart(100, '0');
  minute.seconds[59].symbol = 'M';
  return minute;
}

Impairments Faults(const std::vector<std::string>& texts, std::uint64_t seed = 1) {
  std::vector<ImpairSpec> asked;
  for (const std::string& text : texts) {
    const ParsedImpair parsed = ParseImpairSpec(text);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do.
    EXPECT_EQ(parsed.error, "");
    asked.push_back(parsed.asked);
  }
  return Impairments(asked, TimeCode::kDcf77, seed);
}

// The note of each of `minutes` minutes in a row, "-" for none.
std::vector<std::string> Notes(Impairments& faults, int minutes) {
  std::vector<std::string> notes;
  for (int m = 0; m < minutes; ++m) {
    MinuteShape minute = Zeros();
    const std::string note = faults.ApplyToNextMinute(minute, m * 60'000'000LL).note;
    notes.push_back(note.empty() ? "-" : note);
  }
  return notes;
}

TEST(Impairments, ImpairTheirMinutesAndSayWhich) {
  // The part after '@' picks minutes: 2 and 4; 3 and later; 1 alone; 5 and then each second one,
  // so 5 and 7.
  Impairments faults = Faults({"flip:30@2,4", "parity@3-", "drop:59@1", "drop:5@5/2"});
  // drop:59 finds nothing to drop in DCF77's mark, so minute 1 is whole.
  EXPECT_EQ(Notes(faults, 7),
            (std::vector<std::string>{"-", "flip:30", "parity", "flip:30 parity", "parity drop:5",
                                      "parity", "parity drop:5"}));
}

TEST(Impairments, MoveTheEdgesOfAFlippedSecondToo) {
  // The flip makes second 3 a 200 ms pulse and the stretch adds 20, giving 220; second 4 goes from
  // 100 to 120. The note has the flip first although it was asked for last.
  Impairments faults = Faults({"stretch:20", "flip:3"});
  MinuteShape minute = Zeros();
  EXPECT_EQ(faults.ApplyToNextMinute(minute, 0).note, "flip:3 stretch:20");
  EXPECT_TRUE(ReducedOnce(minute.seconds[3], 0, 220));
  EXPECT_TRUE(ReducedOnce(minute.seconds[4], 0, 120));
}

TEST(Impairments, HoldTheCarrierAcrossMinutesThenLetItGo) {
  // 70 s from the start of minute 2 cover its 60 seconds and seconds 0 to 9 of minute 3. The
  // carrier is back at second 10, where the flip shows as a 1 again.
  Impairments faults = Faults({"outage:70:off@2", "flip:10"});
  std::vector<std::string> held;
  for (int m = 0; m < 3; ++m) {
    MinuteShape minute = Zeros();
    // The start time stays 0 here, so the faults must find their minute by counting calls and not
    // by the time.
    const std::string note = faults.ApplyToNextMinute(minute, 0).note;
    std::string row;
    for (int s : {0, 9, 10, 11, 59}) {
      const SecondShape& second = minute.seconds[s];
      row += ReducedOnce(second, 0, 1000) && second.carrier_off ? 'x' : second.symbol;
    }
    held.push_back(row + " " + note);
  }
  EXPECT_EQ(held, (std::vector<std::string>{"0010M flip:10", "xxxxx flip:10 outage:70:off",
                                            "xx10M flip:10 outage:70:off"}));
}

TEST(Impairments, GiveTheSoundOutputsTheirMinutes) {
  Impairments faults = Faults({"noise:20@2", "noise:10@2", "fade:12@1-2", "fade:6@2"});
  // Noise of 20 dB has a power of 10^-2 = 0.01 and noise of 10 dB 10^-1 = 0.1; they fall in the
  // same minute, so the worst is their sum.
  EXPECT_NEAR(faults.WorstNoisePower(), 0.11, 1e-12);
  MinuteShape minute = Zeros();
  const MinuteImpairment first = faults.ApplyToNextMinute(minute, 5'000'000);
  ASSERT_TRUE(first.sound);
  EXPECT_EQ(first.sound->from, 5'000'000);
  EXPECT_EQ(first.sound->to, 65'000'000);
  EXPECT_EQ(first.sound->noise_power, 0);
  EXPECT_EQ(first.sound->fade_db, 12);
  EXPECT_EQ(first.note, "fade:12");
  // A minute with a leap second: the end must follow the length, 65 s + 61 s = 126 s.
  minute.length = 61;
  const MinuteImpairment second = faults.ApplyToNextMinute(minute, 65'000'000);
  ASSERT_TRUE(second.sound);
  EXPECT_EQ(second.sound->to, 126'000'000);
  EXPECT_NEAR(second.sound->noise_power, 0.11, 1e-12);  // two noises add
  EXPECT_EQ(second.sound->fade_db, 12);                 // the deeper fade
  EXPECT_FALSE(faults.ApplyToNextMinute(minute, 126'000'000).sound);
}

TEST(Impairments, JitterTheSameFromOneSeedAndOtherwiseFromAnother) {
  auto shapes = [](std::uint64_t seed, std::vector<std::string> texts) {
    Impairments faults = Faults(texts, seed);
    std::vector<std::vector<Span>> spans;
    for (int m = 0; m < 3; ++m) {
      MinuteShape minute = Zeros();
      faults.ApplyToNextMinute(minute, 0);
      for (int s = 0; s < 60; ++s) spans.push_back(ReducedSpans(minute.seconds[s]));
    }
    return spans;
  };
  EXPECT_EQ(shapes(4, {"jitter:10"}), shapes(4, {"jitter:10"}));
  EXPECT_NE(shapes(4, {"jitter:10"}), shapes(5, {"jitter:10"}));
  // Each fault draws from its own stream: one added before it changes nothing.
  EXPECT_EQ(shapes(4, {"jitter:10"}), shapes(4, {"jitter:10", "noise:20"}));
  // Jitter now stands second in the list and its edges differ: a fault's place in the list takes
  // part in its draws, while a fault listed after it leaves them as they were.
  EXPECT_NE(shapes(4, {"jitter:10"}), shapes(4, {"noise:20", "jitter:10"}));
}

}  // namespace
}  // namespace minutemark

namespace minutemark {
namespace {

TEST(ImpairedMinutes, PlaceEachMinuteAtTheNextTurnOfTheClocksSecond) {
  struct Case {
    std::int64_t now, turn;
  };
  // A turn is at half a second, strictly after now: 59.5 s itself gives 60.5 s. Times below zero
  // must round down; rounding toward zero would turn -0.6 s into 0.5 s instead of -0.5 s.
  const Case cases[] = {{58'600'000, 59'500'000},
                        {59'499'999, 59'500'000},
                        {59'500'000, 60'500'000},
                        {-100, 500'000},
                        {-600'000, -500'000}};
  for (const Case& c : cases) EXPECT_EQ(NextSecondTurn(c.now), c.turn) << c.now;

  Impairments faults = Faults({"fade:3@2", "flip:5@2"});
  SoundFaults sound(1000, {1, 1}, 0, 1);
  std::int64_t now = 58'600'000;
  // The clock is captured by reference, so adding to now below moves the filter's time too.
  ImpairedMinutes filter(
      faults, [&now] { return now; }, &sound);
  MinuteShape minute = Zeros();
  filter.FilterMinute(minute);
  EXPECT_EQ(filter.note(), "");
  now += 60'000'000;
  filter.FilterMinute(minute);
  EXPECT_EQ(filter.note(), "flip:5 fade:3");
  // The fade begins with the minute, at 59.5 s after the first minute's.
  sound.Anchor(0, 0);
  // At 1000 samples a second from clock 0, the second minute, filtered at 118.6 s, starts at 119.5
  // s, which is sample 119'500. The sample before it must be untouched; the other one checked lies
  // 15 s into the fade.
  std::vector<std::int16_t> samples(150'000, 10'000);
  sound.Apply(samples, 0);
  EXPECT_EQ(samples[119'499], 10'000);
  EXPECT_LT(samples[134'500], 10'000);
}

// The screen marks the seconds sent otherwise than built: those a fault
// changed, and no other, a sound fault changing none of them.
TEST(ImpairedMinutes, TellTheSecondsTheFaultsChanged) {
  struct Case {
    std::vector<std::string> faults;
    std::uint64_t changed;
  };
  const Case cases[] = {
      {{"noise:20"}, 0},
      {{"flip:0,30"}, 1ULL << 0 | 1ULL << 30},
      {{"drop:7", "drop-mark"}, 1ULL << 7 | 1ULL << 59},
      {{"outage:2"}, 0b11},
      {{"stretch:20"}, (1ULL << 59) - 1},  // every reduction; the mark has none
  };
  for (const Case& c : cases) {
    Impairments faults = Faults(c.faults);
    ImpairedMinutes filter(
        faults, [] { return std::int64_t{58'600'000}; }, nullptr);
    MinuteShape minute = Zeros();
    filter.FilterMinute(minute);
    EXPECT_EQ(filter.changed_seconds(), c.changed) << c.faults[0];
  }
}

}  // namespace
}  // namespace minutemark
