// The clock texts of the Linux machine: a moment on the program's clock
// turned into local civil time, honouring TZ (call tzset() once at start;
// TZ must not change while a LocalClock is in use).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "encoder/calendar.h"
#include "machine/local_time.h"
#include "machine/machine_services.h"
#include "platform/hosted/leap_timeline.h"
#include "platform/linux/zone_stretch.h"

namespace minutemark {

// Local civil time of `micros` since the Unix epoch, hundredths truncated, as
// the C library gives it for that very moment.
LocalDateTime LocalDateTimeAt(std::int64_t micros);

// The moment at which the clock texts turn to 00:00:00 on January 1st of
// `year` in the local zone (half a second before it, as they are rounded);
// empty if the system cannot say.
std::optional<std::int64_t> YearStartMicros(int year);

// The same readings, with the zone asked only for its changes: between two of
// them a reading is arithmetic on the offset that holds there. A moment on
// the civil scale may fall in a leap second (see LeapTimeline): it reads as
// second 60 of the minute it ends.
class LocalClock {
 public:
  // As LocalDateTimeAt.
  LocalDateTime At(std::int64_t micros);
  LocalDateTime At(const CivilMoment& moment);

  // Date and time of a whole second (the clock rounded to the nearest one,
  // so that both change together at the half second, and the day turns with
  // the time: never 24:00:00).
  DateString DateText(const CivilMoment& second) {
    MakeTexts(second);
    return date_text_;
  }
  TimeString TimeText(const CivilMoment& second) {
    MakeTexts(second);
    return time_text_;
  }

  // The zone in force at the start of the minute `minutes_ahead` after the
  // one that the rounded moment falls in. Its summer time is a stretch of a
  // larger offset than the zone keeps before and after it, at most a year
  // long; a zone that keeps one offset all year is on standard time.
  LocalZone ZoneOfMinute(std::int64_t micros, int minutes_ahead);

 private:
  const ZoneStretch& OffsetStretchAt(std::int64_t second);
  // The texts of a second, kept while it lasts: the control loops read them
  // several times a second.
  void MakeTexts(const CivilMoment& second) {
    if (second.posix_micros != texts_second_.posix_micros ||
        second.leap_second != texts_second_.leap_second) {
      MakeNewTexts(second);
    }
  }
  void MakeNewTexts(const CivilMoment& second);

  ZoneStretch civil_;                   // where the last reading's offset holds
  std::int64_t civil_day_ = INT64_MIN;  // the local day of the last reading
  CivilMinute civil_date_;              // and its date
  CivilMoment texts_second_{INT64_MIN, false};
  // The whole seconds since the epoch [minute_from_, minute_until_) whose
  // texts differ from these in the seconds alone, which count from minute_start_.
  std::int64_t minute_start_ = 0;
  std::int64_t minute_from_ = 0;
  std::int64_t minute_until_ = 0;
  DateString date_text_;
  int date_text_day_ = 0, date_text_month_ = 0, date_text_year_ = 0;  // of date_text_
  TimeString time_text_;
  // The zone at the minutes the frames are built for and an hour on.
  std::array<ZoneStretch, 2> offsets_;
  std::size_t next_offset_ = 0;
};

}  // namespace minutemark
