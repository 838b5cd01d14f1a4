/*
 * Moves the clock to the deadline, never backwards, then asks once, without waiting, whether `fd`
 * is ready.
 */
#include "platform/linux/time_control_clocks.h"

#include <poll.h>

namespace minutemark {

bool FastClock::WaitUntil(std::int64_t deadline, int fd) {
  if (deadline > now_) now_ = deadline;
  if (fd < 0) return false;
  pollfd key{fd, POLLIN, 0};
  return poll(&key, 1, 0) > 0 && key.revents != 0;
}

}  // namespace minutemark
