// MSF, the UK's 60 kHz time code: each second begins with the carrier off for
// 100 ms, then carries bit A in 100-200 ms and bit B in 200-300 ms (1 = off);
// second 0 is off for 500 ms, the minute mark.
#pragma once

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
#include "encoder/code_traits.h"
#include "encoder/minute_shape.h"

namespace minutemark {

// The carrier is switched off, not lowered.
inline constexpr CodeCarrier kMsfCarrier{60000, 0.0};

// The minute sent: bits A name the next mark in local civil time (year,
// month, day, weekday 0 = Sunday, hour, minute, each BCD with the most
// significant bit first, four odd parities), B 1-16 carry DUT1 of that minute
// too (so a leap minute carries the new value), 53B warns of a change of summer time, 58B sets it.
// Symbols: 'M' for the mark, then '0'-'3' = A + 2 B. In a 61-second minute a plain '0' comes in at
// second 17, after DUT1; in a 59-second one second 16 goes, so the time block still ends right
// before the next mark.
MinuteShape EncodeMsfMinute(const CodeFacts& facts);

// A second after the mark carrying bits A and B, symbol '0' + A + 2 B.
SecondShape MsfSecondShape(bool a, bool b);

// Bits B 54-57, the odd parities of year, month and day, weekday, time.
inline constexpr ParitySlot kMsfParities[] = {{54, true}, {55, true}, {56, true}, {57, true}};

inline constexpr TimeCodeTraits kMsfCode{
    .code = TimeCode::kMsf,
    .name = "msf",
    .label = "MSF",
    .help = "UK, 60 kHz, Europe/London",
    .carrier = kMsfCarrier,
    .station_zone = "Europe/London",
    .names_next_mark = true,
    .sends_utc = false,
    .labelled = true,
    .takes_frame_kind = false,
    .dut1_limit_tenths = 8,
    .encode = [](const CodeFacts& facts, FrameKind) { return EncodeMsfMinute(facts); },
    .show_named = ShowNamedMinute,
};

inline constexpr CodeSeconds kMsfSeconds{
    .code = TimeCode::kMsf,
    .phase = nullptr,
    .is_marker = [](int second) { return second == 0; },
    .bit_shape =
        [](char symbol, SecondShape& shape) {
          if (symbol < '0' || symbol > '3') return false;
          shape = MsfSecondShape((symbol - '0') & 1, (symbol - '0') & 2);
          return true;
        },
    .two_bits = true,
    .parities = kMsfParities,
    .parity_count = 4,
    .leap_slot = 17,
    .mark_at_end = false,
    .legend = "MSF: M = minute mark (0.5 s off), 0-3 = A + 2B (bits A and B: 1 = 0.1 s off)",
};

}  // namespace minutemark
