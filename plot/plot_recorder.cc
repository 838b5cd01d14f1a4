/*
 * Gathers copies of passing minutes in caught_ and turns them into one file through Write.
 * FilterMinute fills the list and draws when a minute arrives with the list already full; Finish
 * serves a run that ends sooner. Both paths check written_, which Write sets before it tries the
 * file, so a failed write is not tried again.
 */
#include "plot/plot_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "impair/impaired_minutes.h"

namespace minutemark {
namespace {

// "out/a.svg" gives "out", "/a.svg" gives "/", and a bare "a.svg" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PlotRecorder::PlotRecorder(std::string path, int minutes, const decode::CodeReader& reader,
                           MinuteFilter* inner, std::function<std::int64_t()> now,
                           std::function<std::string()> faults)
    : path_(std::move(path)),
      minutes_(minutes),
      reader_(reader),
      inner_(inner),
      now_(std::move(now)),
      faults_(std::move(faults)) {}

void PlotRecorder::FilterMinute(MinuteShape& minute) {
  const MinuteShape built = minute;
  // Runs ahead of both returns, so the faults still reach minutes sent after the picture is done.
  if (inner_) inner_->FilterMinute(minute);
  if (written_) return;
  if (static_cast<int>(caught_.size()) == minutes_) {
    // The minutes caught are all sent but for this one's mark: time to draw.
    problem_ = Write();
    return;
  }
  caught_.push_back({built, minute, NextSecondTurn(now_()), faults_ ? faults_() : ""});
}

std::string PlotRecorder::Finish() {
  if (written_) return "";
  // Only whole minutes: a minute whose last second has not begun was cut
  // short by the run's end (or was only built: --minutes ends just after
  // the next minute's first second).
  const std::int64_t now = now_();
  // A 60-second minute stays once the clock reaches its start plus 59 s. Looking only at the back
  // is enough because minutes are caught in the order sent.
  while (!caught_.empty() &&
         caught_.back().start_micros + (caught_.back().sent.length - 1) * 1'000'000LL > now) {
    caught_.pop_back();
  }
  return Write();
}

std::string PlotRecorder::Write() {
  if (caught_.empty()) return "";
  written_ = true;
  return WriteAtomically(path_, MinutePlotSvg(caught_, reader_));
}

std::string WriteAtomically(const std::string& path, const std::string& text) {
  // In the same folder as the target, since rename cannot cross file systems.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return "cannot write --plot " + path + ": " + std::strerror(errno);
  const char* at = text.data();
  std::size_t left = text.size();
  int error = 0;
  while (left > 0 && error == 0) {
    const ssize_t wrote = ::write(fd, at, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0)
      error = errno;
    else
      at += wrote, left -= static_cast<std::size_t>(wrote);
  }
  // Readable as any file the program writes, whatever mkstemp chose.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value goes straight back. A mask of 022 makes
  // the file 0644, where mkstemp gives 0600.
  umask(mask);
  if (error == 0 && fchmod(fd, 0666 & ~mask) != 0) error = errno;
  // Closes even after a failure, but keeps the first error as the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return "cannot write --plot " + path + ": " + std::strerror(error);
  }
  return "";
}

void CheckPlotPath(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    throw std::runtime_error("--plot " + path + ": folder " + folder + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) {
    throw std::runtime_error("--plot " + path + ": " + folder + " is not a folder");
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw std::runtime_error("--plot " + path + ": folder " + folder +
                             " is not writable: " + std::strerror(errno));
  }
  // A stat that fails here is let through: the file need not exist yet.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw std::runtime_error("--plot " + path + ": is a folder; name an .svg file");
  }
}

}  // namespace minutemark
