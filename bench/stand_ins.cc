#include "bench/stand_ins.h"

#include <signal.h>
#include <time.h>

namespace minutemark::bench {

std::int64_t SystemMicros() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void RecordingPort::Write(std::uint16_t, std::uint8_t value, std::int64_t micros) {
  writes_.push_back({micros, SystemMicros(), value});
}

bool RunClock::WaitUntil(std::int64_t deadline, int fd) {
  if (!ended_ && inner_.NowMicros() >= end_) {
    ended_ = true;
    raise(SIGTERM);  // the handler runs before raise returns; the key poll sees it next
    return false;
  }
  if (waits_ == Waits::kNever) return false;
  return inner_.WaitUntil(deadline, fd);
}

}  // namespace minutemark::bench
