/*
 * Thins out calls by wall time: a draw that comes too soon is kept only as a pointer to its
 * screen, and a wait that comes too soon goes to the base clock without its descriptor.
 */
#include "platform/linux/paced_console.h"

#include <time.h>

namespace minutemark {

std::int64_t SteadyWallMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void PacedConsole::Draw(const TextScreen& screen) {
  const std::int64_t now = wall_();
  if (drawn_ && now - drawn_at_ < interval_) {
    held_ = &screen;
    return;
  }
  inner_.Draw(screen);
  drawn_at_ = now;
  drawn_ = true;
  held_ = nullptr;
}

void PacedConsole::Flush() {
  if (held_ == nullptr) return;
  inner_.Draw(*held_);
  held_ = nullptr;
}

bool PacedKeyClock::WaitUntil(std::int64_t deadline, int fd) {
  if (fd >= 0) {
    const std::int64_t now = wall_();
    // looked_at_ moves only when a look is let through, so refused waits do not put off the next
    // one.
    if (looked_ && now - looked_at_ < interval_) {
      fd = -1;
    } else {
      looked_at_ = now;
      looked_ = true;
    }
  }
  return base_.WaitUntil(deadline, fd);
}

}  // namespace minutemark
