/*
 * Writes minute lines to a stream, one by one or, when held, in blocks of at least 16 KiB, with
 * the rest on destruction. A failed block is not kept for another try, and only the first failure
 * is reported.
 */
#include "platform/linux/log_console.h"

#include <cerrno>
#include <cstring>

namespace minutemark {

namespace {

constexpr std::size_t kHeldBytes = 16 * 1024;  // about 200 lines

}  // namespace

LogConsole::~LogConsole() {
  if (!lines_.empty()) Write(lines_);
}

void LogConsole::LogMinute(const std::string& line) {
  if (!held_) {
    Write(note_ ? line + ' ' + note_() + '\n' : line + '\n');
    return;
  }
  lines_ += line;
  if (note_) lines_.append(1, ' ').append(note_());
  lines_ += '\n';
  if (lines_.size() < kHeldBytes) return;
  Write(lines_);
  lines_.clear();
}

void LogConsole::Write(const std::string& lines) {
  // Cleared so that a failure which sets no errno isn't reported with an older call's error.
  errno = 0;
  if (std::fputs(lines.c_str(), out_) != EOF && std::fflush(out_) != EOF) return;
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
