// The DOS machine's clock: the DOS date and the time of day in milliseconds,
// either as DOS gives it (hundredths that jump by 5 or 6 with each 55 ms
// tick of the BIOS timer) or from the BIOS tick count refined by the timer
// chip's counter, which runs at 1.19 MHz between two ticks. Pure arithmetic,
// shared by the DOS build and the host tests.
#pragma once

#include <cstdint>

#include "machine/local_time.h"

namespace minutemark::dos {

constexpr std::uint32_t kMillisPerDay = 86'400'000;
// The BIOS counts 1800B0h ticks from midnight to midnight, 65536 timer
// periods each; DOS turns its date when the count wraps.
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
constexpr std::uint32_t kPeriodsPerTick = 65536;

// One reading of the clock: a date and a moment of that day.
struct ClockReading {
  int year = 1980;           // [1980, 2099], the range of the DOS calendar
  int month = 1;             // [1, 12]
  int day = 1;               // [1, 31]
  std::uint32_t millis = 0;  // [0, kMillisPerDay)
};

// The timer as read in one go with interrupts held off.
struct TimerSnapshot {
  std::uint32_t ticks = 0;    // BIOS tick count since midnight, [0, kTicksPerDay) if it wraps
  std::uint16_t count = 0;    // channel 0 counter, counting down; 0 stands for 65536
  std::uint8_t status = 0;    // read-back status: bit 7 the OUT line, bits 1-3 the mode
  bool irq0_pending = false;  // a tick has come but the interrupt is held off
};

// Timer periods since the last tick, [0, 65536), or -1 when channel 0 runs in
// a mode whose counter does not tell (the BIOS sets mode 3; some set mode 2).
constexpr std::int32_t PeriodsSinceTick(std::uint16_t count, std::uint8_t status) {
  const int mode = (status >> 1) & 7;
  const std::uint32_t down = (kPeriodsPerTick - count) % kPeriodsPerTick;  // 0 counts as 65536
  if (mode == 2 || mode == 6) return static_cast<std::int32_t>(down);
  // Square wave: the counter runs down twice per tick, by 2 a period; the OUT
  // line is high in the first half, which begins with the tick's interrupt.
  if (mode == 3 || mode == 7) {
    const bool first_half = (status & 0x80) != 0;
    return static_cast<std::int32_t>((first_half ? 0 : kPeriodsPerTick / 2) + down / 2);
  }
  return -1;
}

// The time since midnight of a timer snapshot, to the millisecond; more than
// a day when the BIOS never wraps its count (DOSBox 0.74), up to 49 days.
std::uint32_t MillisOfTimer(const TimerSnapshot& timer);

// The time of day as DOS Get System Time gives it; DOSBox 0.74 goes on
// past 23:59:59 with hour 24, 25, ... on the old date. Hours [0, 255].
constexpr std::uint32_t MillisOfDosTime(int hour, int minute, int second, int hundredths) {
  return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + hundredths * 10);
}

// Keeps the clock from running back by the small steps that a counter read
// a moment before its tick was counted could cause; larger steps (midnight,
// a clock set by hand) pass through.
constexpr std::uint32_t SteadyMillis(std::uint32_t last, std::uint32_t now) {
  constexpr std::uint32_t kLargestGlitch = 100;
  return now < last && last - now <= kLargestGlitch ? last : now;
}

// A date and the time since its midnight, whole days of which are carried
// into the date: the reading of a clock that counts on past the day's end.
ClockReading CarriedIntoDate(int year, int month, int day, std::uint32_t millis);

// The whole second nearest to the reading: 500 ms or more count as the next
// second, carrying into minutes, hours and the date.
LocalDateTime RoundedToSecond(const ClockReading& reading);

}  // namespace minutemark::dos
