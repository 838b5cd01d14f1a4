// The system clock on the real kernel: asking for a short slice leaves the
// thread's nice value alone.
#include "platform/linux/program_clock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>

namespace minutemark {
namespace {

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
