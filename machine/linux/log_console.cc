#include "machine/linux/log_console.h"

#include "machine/linux/frame_log.h"
#include "machine/linux/local_clock.h"

namespace minutemark {

void LogConsole::Draw(const TextScreen& screen) {
  // The symbols of the minute's seconds, up to the blank of its mark: 59, or
  // 60 in a minute with a leap second.
  std::string digits(screen.row(3).data(), 61);
  digits.resize(digits.find(' ') == std::string::npos ? digits.size() : digits.find(' '));
  if (digits == logged_ || digits.size() < 59 ||
      digits.find_first_not_of("01") != std::string::npos) {
    return;
  }
  logged_ = digits;
  const int year = LocalDateTimeAt(clock_.NowMicros()).year;
  std::fprintf(out_, "%s\n", FrameLogLine(digits, year).c_str());
  std::fflush(out_);
}

}  // namespace minutemark
