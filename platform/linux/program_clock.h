// The clock the Linux machine reads and waits on. An interface, so that a
// shifted or a fast clock can stand in for the system's.
#pragma once

#include <cstdint>

namespace minutemark {

class ProgramClock {
 public:
  virtual ~ProgramClock() = default;

  // Microseconds since the Unix epoch.
  virtual std::int64_t NowMicros() = 0;

  // Microseconds on a scale that never steps: it runs with NowMicros but
  // ignores the clock being set (by hand, by NTP). For lengths that must
  // survive a step, as the Escape delay and the spacing of a trace's edges;
  // its origin means nothing. A clock that never steps gives NowMicros.
  virtual std::int64_t SteadyMicros() = 0;

  // Waits until the clock reads `deadline` or `fd` (if >= 0) is readable,
  // whichever comes first; true when fd is readable. The wait's length is
  // taken from NowMicros, so it keeps it under faketime and is never
  // stretched by a clock stepped back meanwhile. Returns early (false)
  // when a signal arrives.
  virtual bool WaitUntil(std::int64_t deadline, int fd) = 0;

  // The first moment after `now` (on NowMicros's scale) at which the clock
  // may jump by itself; INT64_MAX for one that runs on. A waiting machine
  // wakes then, to see whether it did.
  virtual std::int64_t MayJumpAfter(std::int64_t /*now*/) { return INT64_MAX; }

  // True for a clock that jumps to each deadline instead of waiting for it:
  // a wait then costs a turn of the program's loop rather than time, and the
  // machine may skip the ticks at which nothing it was asked can change.
  virtual bool Jumps() const { return false; }

  // Microseconds by which this clock has put itself ahead of the clock it
  // reads, for leap seconds that one did not repeat: jumps it made on
  // purpose, which nobody set. 0 for a clock that makes none.
  virtual std::int64_t GainedMicros() const { return 0; }
};

// CLOCK_REALTIME; steady on CLOCK_BOOTTIME, which also counts the time the
// machine was suspended, as the real clock does. A wait sleeps to an
// absolute deadline on the kernel's monotonic clock (a timerfd polled with
// the key), so the wake-up comes at the edge's instant and not a timeout's
// slack later; a long wait wakes shortly before its end and sleeps the
// rest, as the second of two wake-ups comes sooner after its timer. The
// kernel is asked directly, not through the C library, so that a preloaded
// faketime, which shifts the readings, cannot shift the sleep's end too:
// its length is what the readings say.
class SystemClock final : public ProgramClock {
 public:
  // Narrows the thread's timer slack to 1 us: the default 50 us would be
  // added to the wake-up before every edge.
  SystemClock();
  ~SystemClock() override;
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;
  std::int64_t NowMicros() override;
  std::int64_t SteadyMicros() override;
  bool WaitUntil(std::int64_t deadline, int fd) override;

 private:
  // Sleeps on the timer until CLOCK_MONOTONIC reads `monotonic_nanos`, or
  // `fd` (if >= 0) is readable (key_ready), or a signal comes; true when the
  // timer ended it.
  bool SleepOnTimer(std::int64_t monotonic_nanos, int fd, bool& key_ready);

  int timer_ = -1;  // a timerfd on CLOCK_MONOTONIC; -1: a relative ppoll instead
};

}  // namespace minutemark
