#include "machine/linux/log_console.h"

#include "machine/linux/frame_log.h"
#include "machine/linux/local_clock.h"

namespace minutemark {

void LogConsole::Draw(const TextScreen& screen) {
  const std::string digits(screen.row(3).data(), 59);
  if (digits == logged_ || digits.find_first_not_of("01") != std::string::npos) return;
  logged_ = digits;
  const int year = LocalDateTimeAt(clock_.NowMicros()).year;
  std::string line = FrameLogLine(digits, year);
  if (note_) line += ' ' + note_();
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

}  // namespace minutemark
