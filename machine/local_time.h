// Local wall-clock time as the machine realisations read it, and the clock
// texts made from it.
#pragma once

#include <cstdint>

#include "machine/machine_services.h"

namespace minutemark {

struct LocalDateTime {
  int year = 2000;     // [1, 9999]
  int month = 1;       // [1, 12]
  int day = 1;         // [1, 31]
  int hour = 0;        // [0, 23]
  int minute = 0;      // [0, 59]
  int second = 0;      // [0, 60], 60 in a leap second
  int hundredths = 0;  // [0, 99]
};

// MM-DD-YYYY and HH:MM:SS, each field zero-padded; hundredths are not shown
// (round the moment first, see RoundedSecond).
DateString DateTextOf(const LocalDateTime& t);
TimeString TimeTextOf(const LocalDateTime& t);

// a / b rounded toward minus infinity; b != 0. Times before the epoch (or a
// scale's zero) still fall into the second, hundredth or day they belong to.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The whole second nearest to a moment given in microseconds on any scale
// whose seconds start on multiples of 1e6: hundredths of 50 or more count as
// the next second. Floors, so it also holds before the scale's zero.
constexpr std::int64_t RoundedSecond(std::int64_t micros) {
  return FloorDiv(micros + 500'000, 1'000'000);
}

// A local time counted in microseconds since 1970-01-01 00:00 on its own
// scale, without zones: the simulated machine's clock and the tests' times.
std::int64_t MicrosOf(const LocalDateTime& t);
LocalDateTime LocalDateTimeOf(std::int64_t micros);

}  // namespace minutemark
