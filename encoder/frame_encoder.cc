#include "encoder/frame_encoder.h"

#include "encoder/dcf77_phase.h"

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

AnnouncedMinute AnnouncedOf(const CodeFacts& facts) {
  AnnouncedMinute announced;
  announced.time = facts.local_next;
  const CivilMinute& t = announced.time;
  announced.weekday = static_cast<std::int8_t>(WeekdayOf(DayNumber(t.year, t.month, t.day)));
  announced.summer_time = facts.summer_time.at_next_mark;
  // A zone that moves its clocks for good stays on standard time: its hour
  // jumps unannounced, as no change of DCF77's own zone would.
  announced.zone_change_ahead = facts.summer_time.at_minute != facts.summer_time.hour_after_minute;
  // DCF77 has a form only for an inserted second: the 60 frames sent up to
  // and in the minute it ends announce it.
  announced.leap_second_ahead = facts.leap.sign > 0 && facts.leap.minutes_to <= 59;
  return announced;
}

MinuteShape EncodeDcf77Minute(const CodeFacts& facts, FrameKind kind) {
  return ShapeOfFrame(LayoutFrame(AnnouncedOf(facts), kind),
                      facts.leap.sign > 0 && facts.leap.minutes_to == 0);
}

PhaseTrack Dcf77PhaseOfMinute(const CodeFacts& facts, FrameKind kind, const MinuteShape& minute) {
  return Dcf77PhaseTrack(LayoutFrame(AnnouncedOf(facts), kind), minute.length);
}

FrameEncoder::FrameEncoder(MachineServices& machine, FrameKind kind)
    : encoder_(machine, kDcf77Code, kind), kind_(kind) {}

void FrameEncoder::EncodeNextMinute() {
  encoder_.EncodeNextMinute();
  frame_ = LayoutFrame(AnnouncedOf(encoder_.facts()), kind_);

  bit_string_.Clear();
  for (std::int16_t entry : frame_) bit_string_.Append(entry != 0 ? '1' : '0');
}

}  // namespace minutemark
