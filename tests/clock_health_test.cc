/*
 * Checks what ClockHealth says about the source of the time and about the kernel's synchronisation
 * state. The text is tested as a plain function over a table of sources and states. The warnings,
 * and whether each answer is read afresh, are tested by handing ClockHealth stub readers that
 * share one counter of kernel reads. The last test asks the real kernel.
 */
#include "platform/linux/clock_health.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace minutemark {
namespace {

TEST(ClockHealth, TextForEachSourceAndKernelState) {
  constexpr TimeSource kSystem{};
  // Error 0, synchronised, then the estimated and the maximum error in microseconds: 2'000 and
  // 16'000 come out as ±2 ms and ±16 ms.
  const KernelClockState synced{0, true, 2'000, 16'000};
  struct Case {
    TimeSource source;
    KernelClockState state;
    const char* text;
  };
  // Units change with size: 449 us shows as 0.4 ms, 1'549'000 us as 1.5 s, and a shift of 1'250 us
  // keeps its digits as +0.00125 s.
  const Case cases[] = {
      {kSystem, synced, "system clock synchronised ±2 ms (max ±16 ms)"},
      {kSystem, {0, true, 0, 449}, "system clock synchronised ±0.0 ms (max ±0.4 ms)"},
      {kSystem, {0, true, 960, 1'549'000}, "system clock synchronised ±1 ms (max ±1.5 s)"},
      {kSystem, {0, false, 16'000'000, 16'000'000}, "system clock NOT synchronised"},
      {kSystem,
       {EPERM, false, 0, 0},
       "system clock state unknown (adjtimex: Operation not permitted)"},
      {{false, false, 7'200'000'000},
       synced,
       "system clock synchronised ±2 ms (max ±16 ms), shifted +7200 s"},
      {{false, false, -500'000}, {0, false, 0, 0}, "system clock NOT synchronised, shifted -0.5 s"},
      {{false, false, 1'250},
       synced,
       "system clock synchronised ±2 ms (max ±16 ms), shifted +0.00125 s"},
      // A chosen time says nothing of the system clock, whatever its state.
      {{true, false, 0}, synced, "chosen time (--start), not the system clock"},
      {{false, true, 0}, {0, false, 0, 0}, "chosen time (--fast), not the system clock"},
      {{true, true, -500'000}, synced, "chosen time (--start --fast), not the system clock"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockHealthText(c.source, c.state), c.text);
}

int kernel_reads = 0;
KernelClockState Unsynchronised() {
  ++kernel_reads;
  return {0, false, 16'000'000, 16'000'000};
}
KernelClockState Synchronised() {
  ++kernel_reads;
  return {0, true, 500, 20'000};
}
KernelClockState Unreadable() {
  ++kernel_reads;
  return {EPERM, false, 0, 0};
}

TEST(ClockHealth, WarnsOnlyOfAnUnsynchronisedSystemClockAndReadsItAfresh) {
  kernel_reads = 0;
  const ClockHealth unsynced(TimeSource{}, Unsynchronised);
  EXPECT_NE(unsynced.Warning().find("the system clock is NOT synchronised"), std::string::npos);
  EXPECT_NE(ClockHealth({false, false, -500'000}, Unsynchronised).Warning(), "");
  EXPECT_EQ(ClockHealth(TimeSource{}, Synchronised).Warning(), "");
  EXPECT_EQ(ClockHealth(TimeSource{}, Unreadable).Warning(), "");
  EXPECT_EQ(unsynced.Text(), "system clock NOT synchronised");
  EXPECT_EQ(unsynced.Text(), "system clock NOT synchronised");
  // One read for each of the four warnings and the two texts. A constructor that read the kernel,
  // or a text kept from the first call, would change the count.
  EXPECT_EQ(kernel_reads, 6);

  // A chosen time never asks the kernel.
  kernel_reads = 0;
  for (const TimeSource source : {TimeSource{true, false, 0}, TimeSource{false, true, 0}}) {
    const ClockHealth chosen(source, Unsynchronised);
    EXPECT_EQ(chosen.Warning(), "");
    EXPECT_NE(chosen.Text().find("chosen time"), std::string::npos);
  }
  EXPECT_EQ(kernel_reads, 0);
}

TEST(ClockHealth, TheKernelAnswersWithoutPrivileges) {
  // Whether the clock is synchronised depends on the machine running the test, so only the error
  // and the bound's sign are checked.
  const KernelClockState state = ReadKernelClock();
  EXPECT_EQ(state.error, 0);
  EXPECT_GE(state.maximum_error_us, 0);
}

}  // namespace
}  // namespace minutemark
