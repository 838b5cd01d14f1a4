#include "encoder/minute_facts.h"

#include "encoder/frame_encoder.h"

namespace minutemark {

CodeFacts ReadMinuteFacts(MachineServices& machine) {
  const TimeString time = machine.TimeText();
  const DateString date = machine.DateText();
  // Minutes from the start of the minute the clock reads (M-1).
  const LocalZone at_reading = machine.ZoneAt(0);
  const LocalZone at_minute = machine.ZoneAt(1);
  const LocalZone at_next_mark = machine.ZoneAt(2);

  CodeFacts facts;
  const CivilMinute reading = ParseClockTexts(time, date);
  facts.utc = AddMinutes(reading, 1 - at_reading.utc_offset_minutes);
  facts.local = AddMinutes(facts.utc, at_minute.utc_offset_minutes);
  facts.local_next = AddMinutes(facts.utc, 1 + at_next_mark.utc_offset_minutes);

  // 00:00 UTC of minute M's UTC day, from the reading: [-1438, 1].
  const auto day_start = static_cast<std::int16_t>(1 - (facts.utc.hour * 60 + facts.utc.minute));
  facts.summer_time.at_minute = at_minute.summer_time;
  facts.summer_time.at_next_mark = at_next_mark.summer_time;
  facts.summer_time.hour_after_minute = machine.ZoneAt(61).summer_time;
  facts.summer_time.hour_after_next = machine.ZoneAt(62).summer_time;
  facts.summer_time.at_utc_day_start = machine.ZoneAt(day_start).summer_time;
  facts.summer_time.at_utc_day_end =
      machine.ZoneAt(static_cast<std::int16_t>(day_start + 1440)).summer_time;
  // The machine counts from the start of M-1; one that ends M-1 is past.
  const LeapSecondAhead leap = machine.NextLeapSecond();
  if (leap.sign != 0 && leap.minutes >= 1) facts.leap = {leap.sign, leap.minutes - 1};
  facts.dut1_tenths = machine.Dut1Tenths(1);
  facts.dut1_next_tenths = machine.Dut1Tenths(2);
  return facts;
}

}  // namespace minutemark
