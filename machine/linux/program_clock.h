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
  // whichever comes first; true when fd is readable. The wait is relative,
  // computed from NowMicros, so it keeps its length under faketime and is
  // never stretched by a clock stepped back meanwhile. Returns early (false)
  // when a signal arrives.
  virtual bool WaitUntil(std::int64_t deadline, int fd) = 0;

  // True for a clock that jumps to each deadline instead of waiting for it:
  // a wait then costs a turn of the program's loop rather than time, and the
  // machine may skip the ticks at which nothing it was asked can change.
  virtual bool Jumps() const { return false; }

  // Microseconds by which this clock has put itself ahead of the clock it
  // reads, for leap seconds that one did not repeat: jumps it made on
  // purpose, which nobody set. 0 for a clock that makes none.
  virtual std::int64_t GainedMicros() const { return 0; }
};

// CLOCK_REALTIME, waiting in ppoll; steady on CLOCK_BOOTTIME, which also
// counts the time the machine was suspended, as the real clock does.
class SystemClock final : public ProgramClock {
 public:
  // Narrows the thread's timer slack to 1 us: the default 50 us would be
  // added to the wake-up before every edge.
  SystemClock();
  std::int64_t NowMicros() override;
  std::int64_t SteadyMicros() override;
  bool WaitUntil(std::int64_t deadline, int fd) override;
};

}  // namespace minutemark
