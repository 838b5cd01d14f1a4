// The clock texts of the Linux machine: a moment on the program's clock
// turned into local civil time, honouring TZ (call tzset() once at start).
#pragma once

#include <cstdint>
#include <optional>

#include "machine/local_time.h"
#include "machine/machine_services.h"

namespace minutemark {

// Local civil time of `micros` since the Unix epoch, hundredths truncated.
LocalDateTime LocalDateTimeAt(std::int64_t micros);

// Date and time of the moment rounded to the nearest second: both change
// together at the half second, and the day turns with the time (never 24:00:00).
DateString DateTextAt(std::int64_t micros);
TimeString TimeTextAt(std::int64_t micros);
// The moment at which the clock texts turn to 00:00:00 on January 1st of
// `year` in the local zone (half a second before it, as they are rounded);
// empty if the system cannot say.
std::optional<std::int64_t> YearStartMicros(int year);
// Seconds since local midnight, unrounded, in hundredths.
float SecondsCounterAt(std::int64_t micros);
// The zone in force at the start of the minute `minutes_ahead` after the one
// that the rounded moment falls in.
LocalZone ZoneOfMinuteAt(std::int64_t micros, int minutes_ahead);

}  // namespace minutemark
