#include "platform/linux/frame_log.h"

#include <time.h>

#include <cstdio>

namespace minutemark {
namespace {

std::int64_t PosixSecondsOf(const CivilMinute& utc) {
  return (static_cast<std::int64_t>(DayNumber(utc.year, utc.month, utc.day)) * 1440 +
          utc.hour * 60 + utc.minute) *
         60;
}

std::string MinuteText(const CivilMinute& m) {
  char text[40];  // room for any field values
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour,
                m.minute);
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
  std::string symbols;
  for (int s = 0; s < built.length; ++s) symbols += built.seconds[s].symbol;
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
