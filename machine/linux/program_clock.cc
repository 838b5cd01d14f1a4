/*
 * Reads kernel clocks in microseconds and waits in ppoll for a length worked out once from the
 * real-time clock.
 */
#include "machine/linux/program_clock.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

namespace minutemark {

SystemClock::SystemClock() { prctl(PR_SET_TIMERSLACK, 1000UL); }

namespace {

std::int64_t MicrosOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

std::int64_t SystemClock::NowMicros() { return MicrosOf(CLOCK_REALTIME); }
std::int64_t SystemClock::SteadyMicros() { return MicrosOf(CLOCK_BOOTTIME); }

bool SystemClock::WaitUntil(std::int64_t deadline, int fd) {
  std::int64_t wait = deadline - NowMicros();  // [0, ...): a passed deadline only polls
  if (wait < 0) wait = 0;
  // The part below a second becomes nanoseconds: 2500000 us gives 2 s and 500000000 ns.
  const timespec timeout{static_cast<time_t>(wait / 1'000'000),
                         static_cast<long>(wait % 1'000'000 * 1000)};
  pollfd key{fd, POLLIN, 0};  // poll skips a negative fd
  // A timeout (0) and an interrupting signal (-1) both answer false.
  return ppoll(&key, 1, &timeout, nullptr) > 0 && key.revents != 0;
}

}  // namespace minutemark
