/*
 * Decodes a minute's digits into a date, time and, where the frame names exactly one, a zone, and
 * puts these before the unchanged digits.
 */
#include "machine/frame_log.h"

#include <cstdio>

#include "machine/frame_decode.h"

namespace minutemark {

std::string FrameLogLine(const std::string& digits, int clock_year) {
  const MinuteFrame frame = FrameOfDigits(digits);
  const DecodedFrame d = Decode(frame);
  int year = clock_year - clock_year % 100 + d.year;  // [clock_year - 50, clock_year + 50)
  // With clock_year 2080 and d.year 10, 2010 lies below 2030 and becomes 2110.
  if (year < clock_year - 50) year += 100;
  if (year >= clock_year + 50) year -= 100;
  const char* zone = frame[17] && !frame[18] ? " CEST" : frame[18] && !frame[17] ? " CET" : "";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d%s ", year, d.month, d.day, d.hour,
                d.minute, zone);
  return text + digits;
}

}  // namespace minutemark
