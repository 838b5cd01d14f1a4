// How far the time sent can be trusted: whether the kernel holds the system
// clock synchronised (to NTP, through adjtimex), or whether the run's time is
// chosen (--start, --fast) and has nothing to do with the system clock.
#pragma once

#include <cstdint>
#include <string>

namespace minutemark {

// The kernel's account of the system clock, as ntp_adjtime(3) gives it.
struct KernelClockState {
  int error = 0;                // errno of the call; nothing else is known then
  bool synchronised = false;    // STA_UNSYNC clear
  long estimated_error_us = 0;  // esterror
  long maximum_error_us = 0;    // maxerror
};

// Asks the kernel, changing nothing. A function, so that tests can stand in.
using KernelClockReader = KernelClockState (*)();
KernelClockState ReadKernelClock();

// Where the run's time comes from.
struct TimeSource {
  bool start = false;              // --start: a chosen moment
  bool fast = false;               // --fast: a clock that never waits
  std::int64_t offset_micros = 0;  // --offset: the system clock shifted
  bool chosen() const { return start || fast; }
};

// One line for the screen and the log: "system clock synchronised ±2 ms
// (max ±16 ms)", "system clock NOT synchronised", "chosen time (--start),
// not the system clock". UTF-8.
std::string ClockHealthText(const TimeSource& source, const KernelClockState& state);

// The warning for stderr at the start of a run on an unsynchronised system
// clock, without the program's name; "" when there is none to give.
std::string ClockHealthWarning(const TimeSource& source, const KernelClockState& state);

// The text of the moment, read afresh from the kernel each time.
class ClockHealth {
 public:
  explicit ClockHealth(TimeSource source, KernelClockReader read = ReadKernelClock)
      : source_(source), read_(read) {}
  std::string Text() const;
  std::string Warning() const;

 private:
  KernelClockState State() const;

  TimeSource source_;
  KernelClockReader read_;
};

}  // namespace minutemark
