// The system clock's wait on the real kernel: it never ends before its
// deadline, yet a key or a signal ends it at once in either of its sleeps;
// and asking for a short slice leaves the thread's nice value alone.
#include "platform/linux/program_clock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

namespace minutemark {
namespace {

constexpr std::int64_t kMillisecond = 1000;

extern "C" void Ignore(int) {}

TEST(SystemClockTest, AWaitEndsAtItsDeadlineAndNotBefore) {
  SystemClock clock;
  // Below and above the stretch the wait sleeps last, and one already passed.
  for (const std::int64_t wait : {-5 * kMillisecond, 3 * kMillisecond, 30 * kMillisecond}) {
    const std::int64_t deadline = clock.NowMicros() + wait;
    EXPECT_FALSE(clock.WaitUntil(deadline, -1)) << wait;
    EXPECT_GE(clock.NowMicros(), deadline) << wait;
  }
}

// A deadline far off (its first sleep) and one within the last stretch.
TEST(SystemClockTest, AKeyOrASignalEndsEitherSleepAtOnce) {
  struct sigaction action {};
  action.sa_handler = Ignore;  // and no SA_RESTART, as the program's handlers
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  SystemClock clock;
  for (const std::int64_t wait : {10'000 * kMillisecond, 19 * kMillisecond}) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    std::int64_t deadline = clock.NowMicros() + wait;
    ASSERT_EQ(write(pipe_fds[1], "x", 1), 1);
    EXPECT_TRUE(clock.WaitUntil(deadline, pipe_fds[0])) << wait;
    EXPECT_LT(clock.NowMicros(), deadline) << wait << ", key";

    char byte = 0;
    ASSERT_EQ(read(pipe_fds[0], &byte, 1), 1);
    const itimerval once{{0, 0}, {0, kMillisecond}};
    deadline = clock.NowMicros() + wait;
    ASSERT_EQ(setitimer(ITIMER_REAL, &once, nullptr), 0);
    EXPECT_FALSE(clock.WaitUntil(deadline, pipe_fds[0])) << wait;
    EXPECT_LT(clock.NowMicros(), deadline) << wait << ", signal";
    close(pipe_fds[0]);
    close(pipe_fds[1]);
  }
  sigaction(SIGALRM, &previous, nullptr);
}

// Nice values are the thread's own on Linux: each case runs in its own.
TEST(SystemClockTest, TheShortSliceKeepsTheNiceValueTheProgramWasStartedWith) {
  for (const int nice : {5, 19, -5}) {
    std::thread([nice] {
      if (setpriority(PRIO_PROCESS, 0, nice) != 0) return;  // -5 needs privilege
      SystemClock clock;
      EXPECT_EQ(getpriority(PRIO_PROCESS, 0), nice);
    }).join();
  }
}

}  // namespace
}  // namespace minutemark
