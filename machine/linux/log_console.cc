#include "machine/linux/log_console.h"

#include <cerrno>
#include <cstring>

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
  std::string line = FrameLogLine(digits, year);
  if (note_) line += ' ' + note_();
  Write(line + '\n');
}

void LogConsole::Write(const std::string& line) {
  errno = 0;
  if (std::fputs(line.c_str(), out_) != EOF && std::fflush(out_) != EOF) return;
  const int error = errno;
  // Later lines are tried again: the disk may have room by then.
  std::clearerr(out_);
  if (failure_reported_) return;
  failure_reported_ = true;
  std::fprintf(report_, "minutemark: cannot write the log: %s; the pulses go on without it\n",
               error != 0 ? std::strerror(error) : "write error");
  std::fflush(report_);
}

}  // namespace minutemark
