// The table of the time codes the program can send: one row per code,
// defined beside its encoder (code_traits.h says what a row holds).
#pragma once

#include <cstddef>

#include "encoder/bpc_encoder.h"
#include "encoder/code_traits.h"
#include "encoder/frame_encoder.h"
#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"

namespace minutemark {

// In the order of TimeCode. A machine that sends one code only, on its
// amplitude alone (MS-DOS), names the first half of its row and links
// nothing of the others, nor any second half.
inline constexpr const TimeCodeTraits* kTimeCodes[] = {&kDcf77Code, &kMsfCode, &kWwvbCode,
                                                       &kJjyCode, &kBpcCode};
inline constexpr const CodeSeconds* kCodeSeconds[] = {&kDcf77Seconds, &kMsfSeconds, &kWwvbSeconds,
                                                      &kJjySeconds, &kBpcSeconds};

template <typename Row, std::size_t N>
constexpr bool InCodeOrder(const Row* const (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(rows[i]->code) != i) return false;
  }
  return true;
}
static_assert(InCodeOrder(kTimeCodes), "kTimeCodes lists the codes in the order of TimeCode");
static_assert(InCodeOrder(kCodeSeconds), "kCodeSeconds lists the codes in the order of TimeCode");
static_assert(sizeof kTimeCodes == sizeof kCodeSeconds, "each code has both halves of its row");

// The legend takes one screen row beside nothing else: 79 columns at most.
constexpr bool LegendsFitARow() {
  for (const CodeSeconds* row : kCodeSeconds) {
    int length = 0;
    while (row->legend[length] != '\0') ++length;
    if (length > 79) return false;
  }
  return true;
}
static_assert(LegendsFitARow(), "a code's legend fits one row of 80 columns");

constexpr const TimeCodeTraits& TraitsOf(TimeCode code) {
  return *kTimeCodes[static_cast<int>(code)];
}
constexpr const CodeSeconds& SecondsOf(TimeCode code) {
  return *kCodeSeconds[static_cast<int>(code)];
}

}  // namespace minutemark
