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

void FrameEncoder::EncodeNextMinute() {
  const TimeString time = machine_.TimeText();
  const DateString date = machine_.DateText();
  // Zones at the reading (minute M-1), the start of minute M, its mark M+1, and an hour on.
  const LocalZone at_reading = machine_.ZoneAt(0);
  const LocalZone at_send = machine_.ZoneAt(1);
  const LocalZone at_mark = machine_.ZoneAt(2);
  const LocalZone hour_on = machine_.ZoneAt(61);
  // DCF77 has a form only for an inserted second. It ends minute
  // M-1 + leap.minutes; the 60 frames sent up to and in that minute announce it.
  const LeapSecondAhead leap = machine_.NextLeapSecond();
  const bool inserted = leap.sign > 0;

  AnnouncedMinute announced;
  announced.time = AddMinutes(ParseClockTexts(time, date),
                              2 + at_mark.utc_offset_minutes - at_reading.utc_offset_minutes);
  const CivilMinute& t = announced.time;
  announced.weekday = static_cast<std::int8_t>(WeekdayOf(DayNumber(t.year, t.month, t.day)));
  announced.summer_time = at_mark.summer_time;
  announced.zone_change_ahead = at_send != hour_on;
  announced.leap_second_ahead = inserted && leap.minutes >= 1 && leap.minutes <= 60;
  frame_ = LayoutFrame(announced, kind_);
  minute_ = ShapeOfFrame(frame_, inserted && leap.minutes == 1);

  bit_string_.Clear();
  for (std::int16_t entry : frame_) bit_string_.Append(entry != 0 ? '1' : '0');
  ShowMinute();
}

void FrameEncoder::ShowMinute() {
  // One character per second, the mark's a blank: a longer minute's extra
  // symbol does not stay behind on the row.
  FixedText<kMaxSecondsPerMinute> symbols;
  for (int i = 0; i < minute_.length; ++i) symbols.Append(minute_.seconds[i].symbol);
  machine_.MoveCursor(3, 1);
  machine_.WriteText(symbols, Ending::kEndOfLine);
}

}  // namespace minutemark
