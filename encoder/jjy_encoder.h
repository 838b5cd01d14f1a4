// JJY, Japan's time code (40 kHz from Fukushima, 60 kHz from Kyushu): each
// second begins at full carrier, on time, and is reduced from 800 ms (0),
// 500 ms (1) or 200 ms (a marker) until the next second begins.
#pragma once

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
#include "encoder/code_traits.h"
#include "encoder/minute_shape.h"
#include "encoder/second_bits.h"

namespace minutemark {

// Reduced to 10 % of the full amplitude.
inline constexpr CodeCarrier kJjyCarrier{40000, 0.1};
inline constexpr std::int32_t kJjyKyushuCarrierHz = 60000;

// The local minute sent, named by the frame that begins with it: minute,
// hour, day of year, two-digit year (BCD, most significant first), weekday
// (0 = Sunday), even parities of hour and minute, and the leap-second notice
// (53: one ends this UTC month, 54: inserted) from 00:00 UTC on the 2nd of
// the month until the leap second. Markers at 0, 9, 19, 29, 39, 49 and 59.
// Symbols '0', '1' and 'M' for a marker. A minute with an inserted second
// sends a 0 at 59 and its last marker at 60; one with a second left out ends
// with that marker at 58.
//
// In minutes 15 and 45 of the hour, seconds 40-48 carry the call sign
// "JJY JJY" in Morse instead of year and weekday (symbol 'C'; the carrier is
// keyed fully on and off), and 50-55 a notice of no planned interruption.
MinuteShape EncodeJjyMinute(const CodeFacts& facts);

// The second of symbol '0', '1' or 'M' (a marker); not the call sign's.
SecondShape JjySecondShape(char symbol);

// PA1 of the hour, PA2 of the minute.
inline constexpr ParitySlot kJjyParities[] = {{36, false}, {37, false}};

inline constexpr TimeCodeTraits kJjyCode{
    .code = TimeCode::kJjy,
    .name = "jjy",
    .label = "JJY",
    .help = "Japan, 40 kHz, Asia/Tokyo; --carrier 60000 for the Kyushu transmitter",
    .carrier = kJjyCarrier,
    .station_zone = "Asia/Tokyo",
    .names_next_mark = false,
    .sends_utc = false,
    .labelled = true,
    .takes_frame_kind = false,
    .dut1_limit_tenths = 0,
    .encode = [](const CodeFacts& facts, FrameKind) { return EncodeJjyMinute(facts); },
    .show_named = ShowNamedMinute,
};

inline constexpr CodeSeconds kJjySeconds{
    .code = TimeCode::kJjy,
    .phase = nullptr,
    .is_marker = IsTenSecondMarker,
    .bit_shape =
        [](char symbol, SecondShape& shape) {
          if (symbol != '0' && symbol != '1') return false;
          shape = JjySecondShape(symbol);
          return true;
        },
    .two_bits = false,
    .parities = kJjyParities,
    .parity_count = 2,
    .leap_slot = -1,
    .mark_at_end = false,
    .legend = "JJY: 0 = 0.8 s full, 1 = 0.5 s, M = marker (0.2 s), C = call sign in Morse",
};

}  // namespace minutemark
