/*
 * Opens in two steps: first without O_CREAT, then, only on ENOENT, with O_CREAT | O_EXCL, so
 * created_ is true just when this object made the file. Begin() and the destructor act on that
 * flag: a created file needs no emptying and is unlinked if begun_ was never set.
 */
#include "platform/linux/system/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/system/system_error.h"

namespace minutemark {

OutputFile::OutputFile(const std::string& path, std::string_view what, std::string_view what_to_do,
                       int flags, SystemCalls& calls)
    : path_(path), what_(what) {
  const int open_flags = O_WRONLY | O_CLOEXEC | flags;
  fd_ = UniqueFd(calls.Open(path, open_flags), calls);
  if (!fd_ && errno == ENOENT) {
    // O_EXCL: a file that appears meanwhile is not taken for ours.
    fd_ = UniqueFd(calls.Open(path, open_flags | O_CREAT | O_EXCL, 0666), calls);
    created_ = static_cast<bool>(fd_);
  }
  if (!fd_) ThrowSystemError(what, path, what_to_do);
}

OutputFile::~OutputFile() {
  if (created_ && !begun_) fd_.calls().Unlink(path_);
}

void OutputFile::Begin() {
  if (begun_) return;
  struct stat status {};
  if (fd_.calls().Status(fd_.get(), status) != 0) ThrowSystemError(what_, path_);
  if (S_ISREG(status.st_mode) && !created_ && fd_.calls().Truncate(fd_.get(), 0) != 0) {
    ThrowSystemError(what_, path_);
  }
  // Set last, so that when the status call throws, a file created here is still removed by the
  // destructor.
  begun_ = true;
}

bool OutputFile::Unlinked() const {
  struct stat status {};
  return fd_.calls().Status(fd_.get(), status) == 0 && S_ISREG(status.st_mode) &&
         status.st_nlink == 0;
}

}  // namespace minutemark
