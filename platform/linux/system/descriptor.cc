/*
 * Hands a descriptor from one owner to another, closes it once, and writes a buffer piece by piece
 * until nothing remains or a write fails.
 */
#include "platform/linux/system/descriptor.h"

#include <cerrno>

namespace minutemark {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed through its own calls, so this comes before they are replaced.
    reset();
    calls_ = other.calls_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void UniqueFd::reset() noexcept {
  if (fd_ < 0) return;
  const int saved = errno;
  calls_->Close(std::exchange(fd_, -1));
  errno = saved;
}

int WriteAll(int fd, const void* bytes, std::size_t size, off_t at, SystemCalls& calls) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = calls.Write(fd, next, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Retrying a write that makes no progress could loop forever.
    if (n == 0) return EIO;
    next += n;
    size -= static_cast<std::size_t>(n);
    if (at != kAtFilePosition) at += n;
  }
  return 0;
}

}  // namespace minutemark
