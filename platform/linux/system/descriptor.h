// An owned file descriptor, and writing the whole of a buffer to one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <utility>

#include "platform/linux/system/system_calls.h"

namespace minutemark {

// Closes its descriptor when it goes, so that every error path of the code
// that opened it closes it too. Moves, never copies.
class UniqueFd {
 public:
  UniqueFd() = default;
  // Owns `fd` (-1: nothing), to be closed through `calls`.
  explicit UniqueFd(int fd, SystemCalls& calls = RealSystemCalls()) : calls_(&calls), fd_(fd) {}
  ~UniqueFd() { reset(); }

  UniqueFd(UniqueFd&& other) noexcept : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  SystemCalls& calls() const { return *calls_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes it now, if there is one. errno is left as it was, so that an
  // error path may close before it reads errno.
  void reset() noexcept;

 private:
  SystemCalls* calls_ = &RealSystemCalls();
  int fd_ = -1;
};

// For WriteAll: at the descriptor's file position, as write(2) does.
constexpr off_t kAtFilePosition = -1;

// Writes all `size` bytes to `fd`, at offset `at` (pwrite(2)) or at the file
// position, again after a signal or a short write. Returns 0, or the errno
// of the write that failed (EIO for one that wrote nothing).
int WriteAll(int fd, const void* bytes, std::size_t size, off_t at = kAtFilePosition,
             SystemCalls& calls = RealSystemCalls());
// The same, through the calls that own `fd`.
inline int WriteAll(const UniqueFd& fd, const void* bytes, std::size_t size,
                    off_t at = kAtFilePosition) {
  return WriteAll(fd.get(), bytes, size, at, fd.calls());
}

}  // namespace minutemark
