#include "encoder/frame_encoder.h"

namespace minutemark {
namespace {

int Digits(TextView text, std::size_t first, std::size_t count) {
  int value = 0;
  for (std::size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

CivilMinute ParseClockTexts(TextView time, TextView date) {
  CivilMinute m;
  m.hour = static_cast<std::int8_t>(Digits(time, 0, 2));
  m.minute = static_cast<std::int8_t>(Digits(time, 3, 2));
  m.month = static_cast<std::int8_t>(Digits(date, 0, 2));
  m.day = static_cast<std::int8_t>(Digits(date, 3, 2));
  m.year = static_cast<std::int16_t>(Digits(date, 6, 4));
  return m;
}

void FrameEncoder::InitMonthOffsets() { month_offsets_ = kDaysBeforeMonth; }

int FrameEncoder::Weekday(const CivilMinute& date) const {
  // Days since Tuesday 1 January 1901; negative before it.
  const std::int32_t year = date.year;
  std::int32_t days = 365 * (year - 1901) + LeapDaysThrough(year - 1) - LeapDaysThrough(1900);
  days += month_offsets_[date.month - 1];
  if (date.month > 2 && IsLeapYear(year)) ++days;
  days += date.day - 1;
  const std::int32_t since_monday = ((days + 1) % 7 + 7) % 7;  // [0, 6]
  return since_monday + 1;
}

void FrameEncoder::EncodeNextMinute() {
  const TimeString time = machine_.TimeText();
  const DateString date = machine_.DateText();
  // Zones at the reading (minute M-1), the start of minute M, its mark M+1, and an hour on.
  const LocalZone at_reading = machine_.ZoneAt(0);
  const LocalZone at_send = machine_.ZoneAt(1);
  const LocalZone at_mark = machine_.ZoneAt(2);
  const LocalZone hour_on = machine_.ZoneAt(61);

  AnnouncedMinute announced;
  announced.time = AddMinutes(ParseClockTexts(time, date),
                              2 + at_mark.utc_offset_minutes - at_reading.utc_offset_minutes);
  announced.weekday = static_cast<std::int8_t>(Weekday(announced.time));
  announced.summer_time = at_mark.summer_time;
  // A zone that moves its clocks for good stays on standard time: its hour
  // jumps unannounced, as no change of DCF77's own zone would.
  announced.zone_change_ahead = at_send.summer_time != hour_on.summer_time;
  frame_ = LayoutFrame(announced, kind_);

  bit_string_.Clear();
  for (std::int16_t entry : frame_) bit_string_.Append(entry != 0 ? '1' : '0');
  machine_.MoveCursor(3, 1);
  machine_.WriteText(bit_string_, Ending::kEndOfLine);
}

}  // namespace minutemark
