// WWVB's amplitude code (Fort Collins, 60 kHz): each second begins with the
// carrier reduced, for 200 ms (0), 500 ms (1) or 800 ms (a marker).
#pragma once

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
#include "encoder/code_traits.h"
#include "encoder/minute_shape.h"
#include "encoder/second_bits.h"
#include "encoder/wwvb_phase.h"

namespace minutemark {

// Reduced by 17 dB in power: 10^(-17/20) of the full amplitude.
inline constexpr CodeCarrier kWwvbCarrier{60000, 0.141, CarrierPhase::kInverted};

// The UTC minute sent, named by the frame that begins with it: minute, hour,
// day of year, two-digit year (BCD, most significant first), DUT1 sign and
// size, leap year, leap second this month, and the two DST bits (57: summer
// time at 24:00 UTC ending the day, 58: at 00:00 UTC starting it). Markers at
// 0, 9, 19, 29, 39, 49 and 59. Symbols '0', '1' and '2' for a marker. A
// minute with an inserted second ends with a second marker at 60; one with a
// second left out ends after second 58, without the marker at 59.
MinuteShape EncodeWwvbMinute(const CodeFacts& facts);

// The second of symbol '0', '1' or '2' (a marker).
SecondShape WwvbSecondShape(char symbol);

inline constexpr TimeCodeTraits kWwvbCode{
    .code = TimeCode::kWwvb,
    .name = "wwvb",
    .label = "WWVB",
    .help = "USA, 60 kHz, UTC with the summer time of America/Denver",
    .carrier = kWwvbCarrier,
    // Fort Collins keeps the time of US rules.
    .station_zone = "America/Denver",
    .names_next_mark = false,
    .sends_utc = true,
    .labelled = true,
    .takes_frame_kind = false,
    .dut1_limit_tenths = 9,
    .encode = [](const CodeFacts& facts, FrameKind) { return EncodeWwvbMinute(facts); },
    .show_named = ShowNamedMinute,
};

inline constexpr CodeSeconds kWwvbSeconds{
    .code = TimeCode::kWwvb,
    .phase = [](const CodeFacts& facts, FrameKind,
                const MinuteShape&) { return EncodeWwvbPhaseMinute(facts); },
    .is_marker = IsTenSecondMarker,
    .bit_shape =
        [](char symbol, SecondShape& shape) {
          if (symbol != '0' && symbol != '1') return false;
          shape = WwvbSecondShape(symbol);
          return true;
        },
    .two_bits = false,
    .parities = nullptr,
    .parity_count = 0,
    .leap_slot = -1,
    .mark_at_end = false,
    .legend = "WWVB: 0 = 0.2 s reduced, 1 = 0.5 s, 2 = marker (0.8 s)",
};

}  // namespace minutemark
