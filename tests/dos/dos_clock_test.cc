#include "platform/dos/dos_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace minutemark::dos {
namespace {

// Read-back status bytes of channel 0 (low and high byte access).
constexpr std::uint8_t kSquareWaveOutHigh = 0xB6;  // mode 3, OUT high
constexpr std::uint8_t kSquareWaveOutLow = 0x36;   // mode 3, OUT low
constexpr std::uint8_t kRateGenerator = 0x34;      // mode 2
constexpr std::uint8_t kOneShot = 0x30;            // mode 0

TEST(DosClock, PeriodsSinceTickFromCounterAndStatus) {
  struct Case {
    std::uint16_t count;
    std::uint8_t status;
    std::int32_t periods;
  };
  const Case cases[] = {
      {0, kSquareWaveOutHigh, 0},      // the tick has just come
      {65534, kSquareWaveOutHigh, 1},  // counting down by 2
      {2, kSquareWaveOutHigh, 32767},  // end of the first half
      {0, kSquareWaveOutLow, 32768},   // the second half starts again from the top
      {2, kSquareWaveOutLow, 65535},   // just before the next tick
      {0, kRateGenerator, 0},          // counting down by 1, once a tick
      {1, kRateGenerator, 65535},      //
      {32768, kRateGenerator | 0x80, 32768},
      {1234, kOneShot, -1},  // not a BIOS timer mode: the counter says nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeriodsSinceTick(c.count, c.status), c.periods)
        << "count " << c.count << " status " << int(c.status);
  }
}

// What the hardware shows at a moment `periods` timer periods after
// midnight: channel 0 in mode 3, the tick interrupt held off for `held_off`
// periods after each tick (the reader had interrupts disabled).
TimerSnapshot SquareWaveAt(std::uint64_t periods, std::uint32_t held_off) {
  const auto ticks = static_cast<std::uint32_t>(periods / kPeriodsPerTick);
  const auto phase = static_cast<std::uint32_t>(periods % kPeriodsPerTick);
  TimerSnapshot t;
  const bool first_half = phase < kPeriodsPerTick / 2;
  t.status = first_half ? kSquareWaveOutHigh : kSquareWaveOutLow;
  t.count = static_cast<std::uint16_t>(kPeriodsPerTick - 2 * (phase % (kPeriodsPerTick / 2)));
  t.irq0_pending = ticks > 0 && phase < held_off;
  t.ticks = t.irq0_pending ? ticks - 1 : ticks;
  return t;
}

double TrueMillis(std::uint64_t periods) {
  return static_cast<double>(periods) * kMillisPerDay / (double(kTicksPerDay) * kPeriodsPerTick);
}

TEST(DosClock, TimerReadingIsContinuousAndExactAcrossTicks) {
  // Around the tick of 17:21:59 and just before midnight, with and without
  // an interrupt waiting to be served.
  const std::uint64_t starts[] = {std::uint64_t{1'144'000} * kPeriodsPerTick - 70'000,
                                  std::uint64_t{kTicksPerDay} * kPeriodsPerTick - 140'000};
  for (std::uint32_t held_off : {0u, 40u}) {
    for (std::uint64_t start : starts) {
      std::uint32_t last = 0;
      for (std::uint64_t p = start; p < start + 140'000; p += 7) {
        const std::uint32_t millis = MillisOfTimer(SquareWaveAt(p, held_off));
        ASSERT_LE(std::fabs(millis - TrueMillis(p)), 1.0) << "at period " << p;
        ASSERT_GE(millis, last) << "at period " << p;
        last = millis;
      }
    }
  }
}

TEST(DosClock, TimerReadingStaysWithinTheDay) {
  // The last tick of the day counted here before the BIOS wraps the count.
  TimerSnapshot t;
  t.ticks = kTicksPerDay - 1;
  t.status = kSquareWaveOutHigh;
  t.count = 100;
  t.irq0_pending = true;
  EXPECT_EQ(MillisOfTimer(t), kMillisPerDay - 1);
  // A timer mode without interpolation gives the tick's own time.
  t = {};
  t.ticks = 18;  // 0.989 s
  t.status = kOneShot;
  EXPECT_EQ(MillisOfTimer(t), 988u);
}

TEST(DosClock, SteadyMillisHoldsOnlySmallStepsBack) {
  EXPECT_EQ(SteadyMillis(5000, 5020), 5020u);
  EXPECT_EQ(SteadyMillis(5000, 4950), 5000u);            // a glitch: held
  EXPECT_EQ(SteadyMillis(5000, 3000), 3000u);            // the clock was set back
  EXPECT_EQ(SteadyMillis(kMillisPerDay - 10, 20), 20u);  // midnight
}

std::string Texts(const ClockReading& reading) {
  const LocalDateTime t = RoundedToSecond(reading);
  return std::string(DateTextOf(t).view().data(), 10) + " " +
         std::string(TimeTextOf(t).view().data(), 8);
}

TEST(DosClock, TextsNameTheNearestSecondAndTurnTheDateWithIt) {
  struct Case {
    ClockReading reading;
    const char* texts;
  };
  const Case cases[] = {
      {{2024, 12, 21, MillisOfDosTime(17, 21, 58, 49)}, "12-21-2024 17:21:58"},
      {{2024, 12, 21, MillisOfDosTime(17, 21, 58, 50)}, "12-21-2024 17:21:59"},
      {{2024, 12, 21, MillisOfDosTime(17, 59, 59, 55)}, "12-21-2024 18:00:00"},
      {{2024, 12, 21, MillisOfDosTime(23, 59, 59, 49)}, "12-21-2024 23:59:59"},
      {{2024, 12, 21, MillisOfDosTime(23, 59, 59, 50)}, "12-22-2024 00:00:00"},
      {{2024, 2, 28, MillisOfDosTime(23, 59, 59, 60)}, "02-29-2024 00:00:00"},
      {{2023, 2, 28, MillisOfDosTime(23, 59, 59, 60)}, "03-01-2023 00:00:00"},
      {{2024, 4, 30, MillisOfDosTime(23, 59, 59, 99)}, "05-01-2024 00:00:00"},
      {{1999, 12, 31, kMillisPerDay - 1}, "01-01-2000 00:00:00"},
      {{2024, 1, 1, 0}, "01-01-2024 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(c.reading), c.texts);
}

// DOSBox 0.74 never wraps the BIOS tick count: past midnight its DOS time
// reads 24:00:00, 24:00:01, ... on the old date. Whole days of it are
// carried into the date, for both clock sources.
TEST(DosClock, ATimePastTheDaysEndIsCarriedIntoTheDate) {
  struct Case {
    ClockReading uncarried;
    const char* texts;
  };
  const Case cases[] = {
      {{2024, 12, 21, MillisOfDosTime(23, 59, 59, 49)}, "12-21-2024 23:59:59"},
      {{2024, 12, 21, MillisOfDosTime(24, 0, 0, 0)}, "12-22-2024 00:00:00"},
      {{2024, 12, 21, MillisOfDosTime(24, 0, 1, 49)}, "12-22-2024 00:00:01"},
      {{2024, 12, 31, MillisOfDosTime(24, 59, 59, 50)}, "01-01-2025 01:00:00"},
      {{2024, 2, 28, MillisOfDosTime(24, 17, 0, 0)}, "02-29-2024 00:17:00"},
      {{2023, 2, 28, MillisOfDosTime(47, 59, 59, 50)}, "03-02-2023 00:00:00"},
      {{2024, 1, 1, MillisOfDosTime(255, 0, 0, 0)}, "01-11-2024 15:00:00"},
      // The BIOS count one tick (54.9 ms) past a day.
      {{2024, 12, 21, MillisOfTimer({kTicksPerDay + 1, 0, kSquareWaveOutHigh, false})},
       "12-22-2024 00:00:00"},
      {{2024, 12, 21, MillisOfTimer({kTicksPerDay + 19, 0, kSquareWaveOutHigh, false})},
       "12-22-2024 00:00:01"},
  };
  for (const Case& c : cases) {
    const ClockReading& u = c.uncarried;
    const ClockReading carried = CarriedIntoDate(u.year, u.month, u.day, u.millis);
    EXPECT_LT(carried.millis, kMillisPerDay) << c.texts;
    EXPECT_EQ(Texts(carried), c.texts);
  }
}

TEST(DosClock, ATimerCountPastTheDayKeepsRunning) {
  // Second 1 of the next day, by a count that was never wrapped, and the
  // time of the day's own from it.
  const std::uint32_t past = MillisOfTimer({kTicksPerDay + 18, 0, kSquareWaveOutHigh, false});
  EXPECT_EQ(past, kMillisPerDay + 988);
  const ClockReading carried = CarriedIntoDate(2024, 12, 21, past);
  EXPECT_EQ(carried.millis, 988u);
  // Far on, it stays within 32 bits.
  EXPECT_EQ(MillisOfTimer({0xFFFF'FFFF, 0, kSquareWaveOutHigh, false}), 0xFFFF'FFFFu);
}

}  // namespace
}  // namespace minutemark::dos
