#include "impair/timing_faults.h"

#include <gtest/gtest.h>

#include <vector>

#include "encoder/jjy_encoder.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/shape_read.h"

namespace minutemark {
namespace {

// A minute of one shape in every second, DCF77-like or JJY-like.
MinuteShape Uniform(std::int16_t start_ms, std::int16_t end_ms, int length = 60) {
  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(length);
  for (int s = 0; s < length; ++s) {
    minute.seconds[s].reduced[0] = {start_ms, end_ms};
    minute.seconds[s].count = 1;
    minute.seconds[s].symbol = '0';
  }
  return minute;
}

// The reductions of the whole minute in ms from its start, the pieces of one
// that runs across a second's end joined; empty when a second breaks the
// shape's contract.
std::vector<Span> Row(const MinuteShape& minute) {
  std::vector<Span> row;
  for (int s = 0; s < minute.length; ++s) {
    const std::vector<Span> spans = ReducedSpans(minute.seconds[s]);
    if (spans.size() != minute.seconds[s].count) return {};
    for (const Span& span : spans) {
      const Span at{s * 1000 + span.start_ms, s * 1000 + span.end_ms};
      if (!row.empty() && row.back().end_ms == at.start_ms) {
        row.back().end_ms = at.end_ms;
      } else {
        row.push_back(at);
      }
    }
  }
  return row;
}

TEST(StretchReductions, MovesEveryEndAndStopsBeforeTheNextReduction) {
  struct Case {
    std::int16_t start_ms, end_ms;
    int stretch;
    Span first, middle, last;  // of seconds 0, 30 and 59, from the minute's start
  };
  const Case cases[] = {
      {0, 100, 50, {0, 150}, {30000, 30150}, {59000, 59150}},
      {0, 200, -150, {0, 50}, {30000, 30050}, {59000, 59050}},
      {0, 100, -300, {0, 1}, {30000, 30001}, {59000, 59001}},   // never gone
      {0, 200, 900, {0, 999}, {30000, 30999}, {59000, 60000}},  // never joined
      // JJY's reductions end with their second: they spill into the next one,
      // but not past the minute's end.
      {800, 1000, 60, {800, 1060}, {30800, 31060}, {59800, 60000}},
      {500, 1000, -100, {500, 900}, {30500, 30900}, {59500, 59900}},
  };
  for (const Case& c : cases) {
    MinuteShape minute = Uniform(c.start_ms, c.end_ms);
    EXPECT_TRUE(StretchReductions(minute, c.stretch));
    const std::vector<Span> row = Row(minute);
    ASSERT_EQ(row.size(), 60u) << c.end_ms << " " << c.stretch;
    EXPECT_EQ(row[0], c.first) << c.stretch;
    EXPECT_EQ(row[30], c.middle) << c.stretch;
    EXPECT_EQ(row[59], c.last) << c.stretch;
  }
}

TEST(StretchReductions, KeepsTheKindOfEachSecond) {
  // JJY's call sign (the carrier keyed off) follows the reduced marker of
  // second 39: their common border is no edge and does not move, and no
  // reduction reaches into a second of the other kind.
  testing::ScopedZone zone("Asia/Tokyo");
  const MinuteShape original = EncodeJjyMinute(FactsAt("2026-07-01 12:45"));
  MinuteShape minute = original;
  StretchReductions(minute, 100);
  // 38's reduction runs on into 39; 39's stops at the call sign.
  EXPECT_EQ(minute.seconds[39].count, 2);
  EXPECT_EQ(minute.seconds[39].reduced[0], (ReducedInterval{0, 100}));
  EXPECT_EQ(minute.seconds[39].reduced[1], (ReducedInterval{200, 1000}));
  EXPECT_EQ(minute.seconds[40].reduced[0].start_ms, 0);
  for (int s = 0; s < 60; ++s) {
    EXPECT_EQ(minute.seconds[s].carrier_off, original.seconds[s].carrier_off);
    EXPECT_EQ(minute.seconds[s].symbol, original.seconds[s].symbol);
    EXPECT_EQ(ReducedSpans(minute.seconds[s]).size(), minute.seconds[s].count) << s;
  }
}

TEST(JitterEdges, MovesEachEdgeWithinItsBoundsAndKeepsTheirOrder) {
  struct Case {
    std::int16_t start_ms, end_ms;
    int jitter;
  };
  const Case cases[] = {{0, 100, 5}, {0, 200, 80}, {800, 1000, 30}, {200, 1000, 450}};
  for (const Case& c : cases) {
    const MinuteShape original = Uniform(c.start_ms, c.end_ms);
    const std::vector<Span> before = Row(original);
    MinuteShape minute = original;
    Prng random(7);
    EXPECT_TRUE(JitterEdges(minute, c.jitter, random));
    const std::vector<Span> after = Row(minute);
    ASSERT_EQ(after.size(), before.size()) << c.jitter;
    int moved = 0;
    int previous_end = -1;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_LE(std::abs(after[i].start_ms - before[i].start_ms), c.jitter);
      EXPECT_LE(std::abs(after[i].end_ms - before[i].end_ms), c.jitter);
      EXPECT_GT(after[i].start_ms, previous_end);
      EXPECT_GT(after[i].end_ms, after[i].start_ms);
      previous_end = after[i].end_ms;
      moved += (after[i].start_ms != before[i].start_ms) + (after[i].end_ms != before[i].end_ms);
    }
    EXPECT_GT(moved, static_cast<int>(after.size())) << c.jitter;  // most edges move
    EXPECT_GE(after.front().start_ms, 0);
    EXPECT_LE(after.back().end_ms, 60000);
  }
}

TEST(JitterEdges, MovesEdgesEarlierIntoThePreviousSecond) {
  MinuteShape minute = Uniform(0, 100);
  Prng random(3);
  JitterEdges(minute, 20, random);
  int early = 0;
  for (int s = 0; s < 59; ++s) early += minute.seconds[s].count == 2;
  EXPECT_GT(early, 10);  // about half the seconds' starts come early
}

TEST(JitterEdges, TheSameSeedMovesTheSameAndAnotherOtherwise) {
  const MinuteShape original = Uniform(0, 200);
  MinuteShape a = original, b = original, c = original;
  Prng ra(11), rb(11), rc(12);
  JitterEdges(a, 30, ra);
  JitterEdges(b, 30, rb);
  JitterEdges(c, 30, rc);
  EXPECT_EQ(Row(a), Row(b));
  EXPECT_NE(Row(a), Row(c));
}

TEST(HoldCarrier, HoldsWholeSecondsAndCarriesTheRestOn) {
  MinuteShape minute = Uniform(0, 100);
  EXPECT_EQ(HoldCarrier(minute, 75, true), 15);
  for (int s = 0; s < 60; ++s) {
    EXPECT_TRUE(ReducedOnce(minute.seconds[s], 0, 1000)) << s;
    EXPECT_TRUE(minute.seconds[s].carrier_off);
  }
  MinuteShape next = Uniform(0, 100);
  EXPECT_EQ(HoldCarrier(next, 15, false), 0);
  EXPECT_TRUE(ReducedOnce(next.seconds[14], 0, 1000));
  EXPECT_FALSE(next.seconds[14].carrier_off);
  EXPECT_TRUE(ReducedOnce(next.seconds[15], 0, 100));
}

}  // namespace
}  // namespace minutemark
