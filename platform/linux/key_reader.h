// The keyboard of the terminal: bytes read from a file descriptor, held
// until they make a whole key. A lone Escape is told from the start of a
// sequence by time: bytes of one sequence arrive together, so an ESC
// followed by nothing for kEscapeDelayMicros is the Escape key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/machine_services.h"

namespace minutemark {

class KeyReader {
 public:
  // Long enough for a sequence split over a slow link; short enough that
  // Escape still feels at once.
  static constexpr std::int64_t kEscapeDelayMicros = 25'000;

  // fd < 0: no keyboard. The descriptor is not owned and its flags are left
  // alone (it is shared with the shell).
  explicit KeyReader(int fd) : fd_(fd) {}

  // The descriptor to wait on, or -1 once the input has ended or failed.
  int fd() const { return fd_; }

  // One read() of what is waiting; call only when fd() polled readable, so it
  // does not block. `now`, here and below, is a reading of a clock that never
  // steps (microseconds), for the Escape delay.
  void ReadWaiting(std::int64_t now);

  // The first whole key of the bytes held, if any. Inline for the common
  // case of every poll: nothing held, nothing to parse.
  std::optional<KeyText> Take(std::int64_t now) {
    if (size_ == 0) return std::nullopt;
    return TakeHeld(now);
  }

  // When the bytes held become a key by themselves (the Escape delay runs
  // out), or INT64_MAX when there is nothing to decide.
  std::int64_t decide_at() const {
    return size_ == 0 ? INT64_MAX : last_read_ + kEscapeDelayMicros;
  }

 private:
  std::optional<KeyText> TakeHeld(std::int64_t now);

  int fd_;
  std::array<unsigned char, 64> held_{};
  std::size_t size_ = 0;
  std::int64_t last_read_ = 0;  // steady reading of the newest bytes
};

}  // namespace minutemark
