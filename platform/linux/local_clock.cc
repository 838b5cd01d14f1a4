#include "platform/linux/local_clock.h"

#include <time.h>

#include <algorithm>

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
// Longer than any summer time, and the reach of the search for one.
constexpr std::int64_t kLongestSummer = 366 * kSecondsPerDay;

bool IsSummerTime(const ZoneStretch& s) {
  return s.before && s.after && s.to - s.from <= kLongestSummer &&
         s.before->utc_offset < s.reading.utc_offset && s.after->utc_offset < s.reading.utc_offset;
}

}  // namespace

LocalDateTime LocalDateTimeAt(std::int64_t micros) {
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

std::optional<std::int64_t> YearStartMicros(int year) {
  tm first{};
  first.tm_year = year - 1900;
  first.tm_mday = 1;
  first.tm_isdst = -1;
  const time_t t = mktime(&first);
  if (t == static_cast<time_t>(-1)) return {};
  return static_cast<std::int64_t>(t) * kMicrosPerSecond - kMicrosPerSecond / 2;
}

LocalDateTime LocalClock::At(std::int64_t micros) {
  const std::int64_t second = FloorDiv(micros, kMicrosPerSecond);
  Follow(civil_, second, ZoneProperty::kCivilTime);
  if (civil_.reading.leap_second) return LocalDateTimeAt(micros);
  const std::int64_t local = second + civil_.reading.civil_offset;
  const std::int64_t day = FloorDiv(local, kSecondsPerDay);
  if (day != civil_day_) {
    civil_day_ = day;
    civil_date_ = CivilDayOf(static_cast<std::int32_t>(day));
  }
  const int of_day = static_cast<int>(local - day * kSecondsPerDay);  // [0, 86400)
  LocalDateTime t;
  t.year = civil_date_.year;
  t.month = civil_date_.month;
  t.day = civil_date_.day;
  t.hour = of_day / 3600;
  t.minute = of_day / 60 % 60;
  t.second = of_day % 60;
  t.hundredths = static_cast<int>((micros - second * kMicrosPerSecond) / 10'000);
  return t;
}

LocalDateTime LocalClock::At(const CivilMoment& moment) {
  LocalDateTime t = At(moment.posix_micros);
  if (moment.leap_second) t.second = 60;
  return t;
}

void LocalClock::MakeNewTexts(const CivilMoment& second) {
  texts_second_ = second;
  const std::int64_t whole = FloorDiv(second.posix_micros, kMicrosPerSecond);
  // Within a minute of one civil offset, only the seconds move on.
  if (!second.leap_second && whole >= minute_from_ && whole < minute_until_) {
    const int seconds = static_cast<int>(whole - minute_start_);  // [0, 59]
    time_text_.Shorten(6);                                        // HH:MM:
    time_text_.Append(static_cast<char>('0' + seconds / 10));
    time_text_.Append(static_cast<char>('0' + seconds % 10));
    return;
  }
  const LocalDateTime t = At(second);
  // The date changes once a day: written anew only then.
  if (t.day != date_text_day_ || t.month != date_text_month_ || t.year != date_text_year_) {
    date_text_ = DateTextOf(t);
    date_text_day_ = t.day, date_text_month_ = t.month, date_text_year_ = t.year;
  }
  time_text_ = TimeTextOf(t);
  // The seconds of this minute that the offset read keeps in it; none in
  // or about a leap second.
  minute_start_ = whole - t.second;
  minute_from_ = std::max(minute_start_, civil_.from);
  minute_until_ = std::min(minute_start_ + 60, civil_.to);
  if (second.leap_second || civil_.reading.leap_second) minute_until_ = minute_from_;
}

LocalZone LocalClock::ZoneOfMinute(std::int64_t micros, int minutes_ahead) {
  // Zones change on whole minutes of universal time, so the minute can be
  // counted on the epoch's scale.
  const std::int64_t second = RoundedSecond(micros);
  const ZoneStretch& s = OffsetStretchAt((FloorDiv(second, 60) + minutes_ahead) * 60);
  return {static_cast<std::int16_t>(s.reading.utc_offset / 60), IsSummerTime(s)};
}

const ZoneStretch& LocalClock::OffsetStretchAt(std::int64_t second) {
  for (const ZoneStretch& s : offsets_) {
    if (s.Holds(second)) return s;
  }
  ZoneStretch& s = offsets_[next_offset_];
  next_offset_ = (next_offset_ + 1) % offsets_.size();
  s = StretchAround(second, kLongestSummer, ZoneProperty::kUtcOffset);
  return s;
}

}  // namespace minutemark
