#include "platform/linux/log_console.h"

#include <cerrno>
#include <cstring>

namespace minutemark {

void LogConsole::LogMinute(const std::string& line) {
  Write(note_ ? line + ' ' + note_() + '\n' : line + '\n');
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
