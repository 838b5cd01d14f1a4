/*
 * Converts between a microsecond count and date and time fields, and writes those fields as
 * fixed-width text. LocalDateTimeOf splits a count into days, seconds and hundredths, and MicrosOf
 * joins them again, so a round trip drops whatever lies below a hundredth of a second.
 */
#include "machine/local_time.h"

#include "encoder/calendar.h"

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

// Keeps only the last two digits of value, which must not be negative: 7 gives 07.
template <std::size_t N>
void PutTwoDigits(FixedText<N>& text, int value) {
  text.Append(static_cast<char>('0' + value / 10 % 10));
  text.Append(static_cast<char>('0' + value % 10));
}

// "aa-bb-" or "aa:bb:", the first two fields of the date and of the time.
template <std::size_t N>
void PutTwoFields(FixedText<N>& text, int first, int second, char separator) {
  PutTwoDigits(text, first);
  text.Append(separator);
  PutTwoDigits(text, second);
  text.Append(separator);
}

}  // namespace

DateString DateTextOf(const LocalDateTime& t) {
  DateString text;
  PutTwoFields(text, t.month, t.day, '-');
  // The four-digit year goes out in halves, 2024 as 20 and 24, so the last day of that year reads
  // 12-31-2024.
  PutTwoDigits(text, t.year / 100);
  PutTwoDigits(text, t.year % 100);
  return text;
}

TimeString TimeTextOf(const LocalDateTime& t) {
  TimeString text;
  PutTwoFields(text, t.hour, t.minute, ':');
  PutTwoDigits(text, t.second);
  return text;
}

std::int64_t MicrosOf(const LocalDateTime& t) {
  const std::int64_t seconds =
      DayNumber(t.year, t.month, t.day) * kSecondsPerDay + (t.hour * 60 + t.minute) * 60 + t.second;
  return seconds * kMicrosPerSecond + t.hundredths * 10'000;
}

LocalDateTime LocalDateTimeOf(std::int64_t micros) {
  LocalDateTime t;
  // Rounding down keeps the remainders below non-negative for counts before day 0: -1 us is second
  // -1 of day -1, which reads 23:59:59 and 99 hundredths.
  const std::int64_t seconds = FloorDiv(micros, kMicrosPerSecond);
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const CivilMinute date = CivilDayOf(static_cast<std::int32_t>(days));
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  const int second_of_day = static_cast<int>(seconds - days * kSecondsPerDay);
  t.hour = second_of_day / 3600;
  t.minute = second_of_day / 60 % 60;
  t.second = second_of_day % 60;
  t.hundredths = static_cast<int>((micros - seconds * kMicrosPerSecond) / 10'000);
  return t;
}

}  // namespace minutemark
