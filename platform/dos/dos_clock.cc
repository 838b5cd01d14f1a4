#include "platform/dos/dos_clock.h"

#include "encoder/calendar.h"

namespace minutemark::dos {
namespace {

void TurnDay(int& year, int& month, int& day) {
  if (++day <= DaysInMonth(year, month)) return;
  day = 1;
  if (++month <= 12) return;
  month = 1;
  ++year;
}

}  // namespace

std::uint32_t MillisOfTimer(const TimerSnapshot& timer) {
  std::int32_t periods = PeriodsSinceTick(timer.count, timer.status);
  if (periods < 0) periods = 0;  // tick resolution only
  std::uint32_t ticks = timer.ticks;
  // The counter already runs in the new tick, which the interrupt has not
  // counted yet; a counter latched just before that tick reads near its end.
  if (timer.irq0_pending && periods < static_cast<std::int32_t>(kPeriodsPerTick / 2)) ++ticks;
  // In double: up to 1.03e11 timer periods a day, beyond 32 bits.
  const double tick_fraction = static_cast<double>(periods) / kPeriodsPerTick;
  const double millis = (ticks + tick_fraction) * kMillisPerDay / kTicksPerDay;
  // A tick counted here before the BIOS wraps the count at midnight: the day
  // has not turned yet. A count that is already past it never wraps.
  if (timer.ticks < kTicksPerDay && millis >= kMillisPerDay - 1) return kMillisPerDay - 1;
  constexpr double kLongest = 4'294'967'295.0;
  return millis < kLongest ? static_cast<std::uint32_t>(millis) : 4'294'967'295u;
}

ClockReading CarriedIntoDate(int year, int month, int day, std::uint32_t millis) {
  ClockReading reading{year, month, day, millis % kMillisPerDay};
  for (std::uint32_t days = millis / kMillisPerDay; days > 0; --days) {
    TurnDay(reading.year, reading.month, reading.day);
  }
  return reading;
}

LocalDateTime RoundedToSecond(const ClockReading& reading) {
  LocalDateTime t;
  t.year = reading.year;
  t.month = reading.month;
  t.day = reading.day;
  std::uint32_t second_of_day = (reading.millis + 500) / 1000;  // [0, 86400]
  if (second_of_day == kMillisPerDay / 1000) {
    second_of_day = 0;
    TurnDay(t.year, t.month, t.day);
  }
  t.hour = static_cast<int>(second_of_day / 3600);
  t.minute = static_cast<int>(second_of_day / 60 % 60);
  t.second = static_cast<int>(second_of_day % 60);
  return t;
}

}  // namespace minutemark::dos
