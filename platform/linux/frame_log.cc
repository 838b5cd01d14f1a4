#include "platform/linux/frame_log.h"

#include <time.h>

namespace minutemark {
namespace {

std::int64_t PosixSecondsOf(const CivilMinute& utc) {
  return (static_cast<std::int64_t>(DayNumber(utc.year, utc.month, utc.day)) * 1440 +
          utc.hour * 60 + utc.minute) *
         60;
}

// As printf's %0*d: `value` in at least `width` characters, zero-padded
// after the sign; the year 10000 has five digits.
void AppendNumber(std::string& text, int value, int width) {
  if (value < 0) {
    text += '-';
    value = -value;
    --width;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  if (count < width) text.append(width - count, '0');
  while (count > 0) text += digits[--count];
}

// YYYY-MM-DD HH:MM, written once a minute (a fast year, half a million times).
std::string MinuteText(const CivilMinute& m) {
  std::string text;
  text.reserve(17);
  AppendNumber(text, m.year, 4);
  text += '-';
  AppendNumber(text, m.month, 2);
  text += '-';
  AppendNumber(text, m.day, 2);
  text += ' ';
  AppendNumber(text, m.hour, 2);
  text += ':';
  AppendNumber(text, m.minute, 2);
  return text;
}

}  // namespace

std::string ZoneAbbreviationAt(std::int64_t posix_seconds) {
  const time_t t = static_cast<time_t>(posix_seconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr || local.tm_zone == nullptr) return "";
  return local.tm_zone;
}

std::string NamedMinuteText(const TimeCodeTraits& code, const CodeFacts& facts) {
  // The zone when the named minute begins: the frame's own mark, or its start.
  const CivilMinute utc = AddMinutes(facts.utc, code.names_next_mark ? 1 : 0);
  const std::string zone = ZoneAbbreviationAt(PosixSecondsOf(utc));
  const std::string minute = MinuteText(NamedMinute(code, facts));
  if (code.sends_utc) return minute + " UTC (" + zone + ")";
  return minute + ' ' + zone;
}

std::string FrameLogLine(const TimeCodeTraits& code, const MinuteShape& built,
                         const CodeFacts& facts) {
  return FrameLogLine(code, built, NamedMinuteText(code, facts));
}

std::string FrameLogLine(const TimeCodeTraits& code, const MinuteShape& built,
                         const std::string& named_minute) {
  std::string symbols(built.length, ' ');
  for (int s = 0; s < built.length; ++s) symbols[s] = built.seconds[s].symbol;
  symbols.erase(symbols.find_last_not_of(' ') + 1);  // DCF77's mark
  std::string line = code.labelled ? std::string(code.label.data(), code.label.size()) + ' ' : "";
  return line + named_minute + ' ' + symbols;
}

std::string ZoneRowText(const TimeCodeTraits& code, const CodeFacts& facts,
                        const std::string& zone_name) {
  return ZoneRowText(code, NamedMinuteText(code, facts), zone_name);
}

std::string ZoneRowText(const TimeCodeTraits& code, const std::string& named_minute,
                        const std::string& zone_name) {
  return std::string(code.label.data(), code.label.size()) + "  " + zone_name + "  next frame " +
         named_minute;
}

}  // namespace minutemark
