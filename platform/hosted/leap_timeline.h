// The program's clock counts every second that passes, leap seconds too;
// the civil time scale the zones work on (POSIX time) has no room for them.
// A LeapTimeline names each reading of such a clock on that scale, and the
// leap second apart, for the hosted machines (Linux, the simulated one).
#pragma once

#include <cstdint>
#include <vector>

#include "machine/time_facts.h"

namespace minutemark {

struct CivilMoment {
  // Microseconds of POSIX time; in a leap second, those of second 23:59:59,
  // which the civil scale counts twice.
  std::int64_t posix_micros = 0;
  bool leap_second = false;  // the reading falls in 23:59:60 UTC
};

class LeapTimeline {
 public:
  // `inserted`: POSIX seconds of the UTC midnights that follow an inserted
  // leap second, in any order. The clock agrees with POSIX time at
  // `origin_micros`, its first reading: leap seconds before it are history.
  LeapTimeline(std::vector<std::int64_t> inserted, std::int64_t origin_micros);

  CivilMoment Civil(std::int64_t clock_micros) const {
    // Read on every clock read: the common case, no leap second ahead, inline.
    if (first_ahead_ == inserted_.size()) return {clock_micros, false};
    return CivilAcrossLeapSeconds(clock_micros);
  }
  // The first leap second that ends the minute beginning at `posix_minute`
  // (POSIX seconds, a whole minute) or a later one.
  LeapSecondAhead NextAfter(std::int64_t posix_minute) const;
  // How many leap seconds after the origin the clock has left behind at
  // `clock_micros`: each adds a second to UT1 - UTC.
  int PassedBy(std::int64_t clock_micros) const;

 private:
  CivilMoment CivilAcrossLeapSeconds(std::int64_t clock_micros) const;

  std::vector<std::int64_t> inserted_;  // sorted
  std::size_t first_ahead_ = 0;         // the first leap second after the origin
};

}  // namespace minutemark
