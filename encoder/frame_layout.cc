#include "encoder/frame_layout.h"

namespace minutemark {
namespace {

// Writes the low `width` bits of value into frame[first...], least significant first.
void PutBits(MinuteFrame& frame, int first, int width, int value) {
  for (int bit = 0; bit < width; ++bit) frame[first + bit] = (value >> bit) & 1;
}

// Writes a decimal field as units (4 bits) then tens (tens_width bits).
void PutDigits(MinuteFrame& frame, int first, int tens_width, int value) {
  PutBits(frame, first, 4, value % 10);
  PutBits(frame, first + 4, tens_width, value / 10);
}

// Sets frame[parity] so that entries first..parity hold an even number of ones.
void PutParity(MinuteFrame& frame, int first, int parity) {
  int ones = 0;
  for (int i = first; i < parity; ++i) ones += frame[i];
  frame[parity] = ones & 1;
}

}  // namespace

MinuteFrame LayoutFrame(const AnnouncedMinute& announced, FrameKind kind) {
  const CivilMinute& t = announced.time;
  MinuteFrame frame{};
  if (kind == FrameKind::kStandard) {
    frame[16] = announced.zone_change_ahead ? 1 : 0;
    frame[17] = announced.summer_time ? 1 : 0;
    frame[18] = announced.summer_time ? 0 : 1;
    frame[19] = announced.leap_second_ahead ? 1 : 0;
    frame[20] = 1;
  }
  PutDigits(frame, 21, 3, t.minute);
  PutParity(frame, 21, 28);
  PutDigits(frame, 29, 2, t.hour);
  PutParity(frame, 29, 35);
  PutDigits(frame, 36, 2, t.day);
  PutBits(frame, 42, 3, announced.weekday);
  PutDigits(frame, 45, 1, t.month);
  PutDigits(frame, 50, 4, t.year % 100);
  PutParity(frame, 36, 58);
  return frame;
}

MinuteShape ShapeOfFrame(const MinuteFrame& frame, bool leap_second) {
  MinuteShape minute;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    minute.seconds[i] = frame[i] != 0 ? ReducedFromStart(200, '1') : ReducedFromStart(100, '0');
  }
  std::size_t mark = frame.size();
  if (leap_second) minute.seconds[mark++] = ReducedFromStart(100, '0');
  minute.seconds[mark] = SecondShape{};  // no reduction: the gap before the next minute
  minute.length = static_cast<std::uint8_t>(mark + 1);
  return minute;
}

}  // namespace minutemark
