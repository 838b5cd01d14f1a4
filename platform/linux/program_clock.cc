#include "platform/linux/program_clock.h"

#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// A long wait wakes 20 ms and again 1 ms before its end, then sleeps the
// rest. The first wake-up after a long sleep is the slow one: the processor
// comes back from its idle state with cold caches, or the thread waits
// behind a busy neighbour until the scheduler's next tick; after a sleep of
// a millisecond the wake-up comes about twice as soon, and one of 20 ms
// leaves room for a tick or two. Microseconds before the end, longest first.
constexpr std::int64_t kLastStretches[] = {20'000, 1'000};

// The kernel's struct sched_attr, first version (its header and the C
// library's sched.h cannot be included together).
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t sched_policy;
  std::uint64_t sched_flags;
  std::int32_t sched_nice;
  std::uint32_t sched_priority;
  std::uint64_t sched_runtime;  // ns: for SCHED_OTHER, the slice asked for
  std::uint64_t sched_deadline;
  std::uint64_t sched_period;
};
constexpr std::uint64_t kResetOnFork = 0x01;  // SCHED_FLAG_RESET_ON_FORK

std::int64_t MicrosOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

// CLOCK_MONOTONIC from the kernel itself, which a preloaded faketime does not shift.
std::int64_t MonotonicNanos() {
  timespec now{};
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

timespec TimespecOf(std::int64_t micros) {
  return {static_cast<time_t>(micros / kMicrosPerSecond),
          static_cast<long>(micros % kMicrosPerSecond * 1000)};
}

// Polls the key (skipped when negative) and the timer (skipped when
// negative) with no timeout of its own but `timeout`, which may be null.
int PollBoth(int fd, int timer, const timespec* timeout, bool& key_ready) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {timer, POLLIN, 0}};
  const long ready = syscall(SYS_ppoll, fds, 2, timeout, nullptr, 0);
  key_ready = ready > 0 && fds[0].revents != 0;
  return static_cast<int>(ready);
}

// An ordinary (SCHED_OTHER) thread that asks for a short slice gets an early
// deadline, so that the kernel (Linux 6.12 on) lets it run as soon as its
// timer fires rather than after a busy neighbour's slice; older kernels take
// the request and ignore it. The rest of the thread's attributes are read
// first and given back as they were: a zeroed nice field would reset a nice
// value the program was started with. Real-time and batch threads are left
// alone.
void AskForShortSlice() {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return;
  if (attr.sched_policy != SCHED_OTHER) return;
  attr.size = sizeof attr;
  attr.sched_flags &= kResetOnFork;
  attr.sched_runtime = 100'000;  // ns, the shortest slice the kernel grants
  syscall(SYS_sched_setattr, 0, &attr, 0);
}

}  // namespace

SystemClock::SystemClock() : timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
  prctl(PR_SET_TIMERSLACK, 1000UL);
  AskForShortSlice();
}

SystemClock::~SystemClock() {
  if (timer_ >= 0) close(timer_);
}

std::int64_t SystemClock::NowMicros() { return MicrosOf(CLOCK_REALTIME); }
std::int64_t SystemClock::SteadyMicros() { return MicrosOf(CLOCK_BOOTTIME); }

bool SystemClock::WaitUntil(std::int64_t deadline, int fd) {
  std::int64_t wait = deadline - NowMicros();  // [0, ...): a passed deadline only polls
  if (wait < 0) wait = 0;
  bool key_ready = false;
  const timespec none{0, 0};
  if (wait == 0) {
    PollBoth(fd, -1, &none, key_ready);
    return key_ready;
  }
  if (timer_ < 0) {
    const timespec timeout = TimespecOf(wait);
    PollBoth(fd, -1, &timeout, key_ready);
    return key_ready;
  }
  std::int64_t now = MonotonicNanos();
  const std::int64_t end = now + wait * 1000;
  for (const std::int64_t stretch : kLastStretches) {
    if (end - stretch * 1000 <= now) continue;
    if (!SleepOnTimer(end - stretch * 1000, fd, key_ready)) return key_ready;  // a key or a signal
    now = MonotonicNanos();
  }
  SleepOnTimer(end, fd, key_ready);
  return key_ready;
}

bool SystemClock::SleepOnTimer(std::int64_t monotonic_nanos, int fd, bool& key_ready) {
  itimerspec at{};
  at.it_value = {static_cast<time_t>(monotonic_nanos / kNanosPerSecond),
                 static_cast<long>(monotonic_nanos % kNanosPerSecond)};
  // Setting the timer clears its count of expiries, so it need not be read.
  syscall(SYS_timerfd_settime, timer_, TFD_TIMER_ABSTIME, &at, nullptr);
  pollfd fds[2] = {{fd, POLLIN, 0}, {timer_, POLLIN, 0}};
  const long ready = syscall(SYS_ppoll, fds, 2, nullptr, nullptr, 0);
  key_ready = ready > 0 && fds[0].revents != 0;
  return ready > 0 && !key_ready;
}

}  // namespace minutemark
