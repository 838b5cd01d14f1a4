// The program's clocks count microseconds; the tests write their times in
// these units.
#pragma once

#include <cstdint>

namespace minutemark::testing {

inline constexpr std::int64_t kSecond = 1'000'000;

}  // namespace minutemark::testing
