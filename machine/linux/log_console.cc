#include "machine/linux/log_console.h"

#include <cerrno>
#include <cstring>

#include "machine/linux/frame_log.h"
#include "machine/linux/local_clock.h"

namespace minutemark {

namespace {

// A row's text up to its first blank, at most `width` characters.
std::string UpToBlank(const TextScreen& screen, int row, std::size_t width) {
  std::string text(screen.row(row).data(), width);
  return text.substr(0, text.find(' '));
}

}  // namespace

void LogConsole::Draw(const TextScreen& screen) {
  // Drawn after every change of the screen, mostly of its status line: the
  // rows of the frame are compared first, cheaply.
  if (std::memcmp(screen.row(2).data(), frame_rows_.data(), 80) == 0 &&
      std::memcmp(screen.row(3).data(), frame_rows_.data() + 80, 80) == 0) {
    return;
  }
  std::memcpy(frame_rows_.data(), screen.row(2).data(), 80);
  std::memcpy(frame_rows_.data() + 80, screen.row(3).data(), 80);
  if (!code_label_.empty()) {
    DrawCodeMinute(screen);
    return;
  }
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

void LogConsole::DrawCodeMinute(const TextScreen& screen) {
  // One symbol per second of the minute, 59 to 61 of them.
  const std::string symbols = UpToBlank(screen, 3, 61);
  if (symbols == logged_ || symbols.size() < 59) return;
  logged_ = symbols;
  std::string named(screen.row(2).data(), 80);
  named.erase(named.find_last_not_of(' ') + 1);
  std::string line = code_label_ + ' ' + named + ' ' + symbols;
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
