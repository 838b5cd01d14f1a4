/*
 * Turns epoch microseconds into local civil time with the C library's zone rules. The text
 * functions round to the nearest second before they split the moment into fields, while the
 * counter splits it unrounded, so from the half second on the texts are ahead of it.
 */
#include "machine/linux/local_clock.h"

#include <time.h>

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

}  // namespace

LocalDateTime LocalDateTimeAt(std::int64_t micros) {
  // Rounding down keeps the hundredths within 0 to 99 before 1970 too: -1 microsecond is second
  // -1, hundredth 99.
  const std::int64_t second = FloorDiv(micros, kMicrosPerSecond);
  const time_t t = static_cast<time_t>(second);
  tm local{};
  localtime_r(&t, &local);
  LocalDateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
  d.hundredths = static_cast<int>((micros - second * kMicrosPerSecond) / 10'000);
  return d;
}

DateString DateTextAt(std::int64_t micros) {
  return DateTextOf(LocalDateTimeAt(RoundedSecond(micros) * kMicrosPerSecond));
}

TimeString TimeTextAt(std::int64_t micros) {
  return TimeTextOf(LocalDateTimeAt(RoundedSecond(micros) * kMicrosPerSecond));
}

std::optional<std::int64_t> YearStartMicros(int year) {
  tm first{};
  first.tm_year = year - 1900;
  first.tm_mday = 1;
  // -1 leaves it to mktime whether summer time is in force on that day.
  first.tm_isdst = -1;
  const time_t t = mktime(&first);
  if (t == static_cast<time_t>(-1)) return {};
  return static_cast<std::int64_t>(t) * kMicrosPerSecond - kMicrosPerSecond / 2;
}

float SecondsCounterAt(std::int64_t micros) { return SecondsCounterOf(LocalDateTimeAt(micros)); }

LocalZone ZoneOfMinuteAt(std::int64_t micros, int minutes_ahead) {
  // Zones change on whole minutes of universal time, so the minute can be
  // counted on the epoch's scale.
  const std::int64_t second = RoundedSecond(micros);
  // Second 119 with `minutes_ahead` 1 lies in minute 1, so the zone is read at second 120.
  const std::int64_t minute_start = (FloorDiv(second, 60) + minutes_ahead) * 60;
  const time_t t = static_cast<time_t>(minute_start);
  tm local{};
  localtime_r(&t, &local);
  return {static_cast<std::int16_t>(local.tm_gmtoff / 60), local.tm_isdst > 0};
}

}  // namespace minutemark
