// BPC, China's time code (68.5 kHz from Shangqiu): three 20-second frames a
// minute, starting at seconds 0, 20 and 40. Each second but the frame's
// marker begins with the carrier reduced for 100, 200, 300 or 400 ms, the
// digit 0, 1, 2 or 3 (two bits, the more significant first); the marker
// second, the first of each frame, is not reduced at all, so a receiver
// finds it as the one long run of full carrier (1.6 to 1.9 s).
#pragma once

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
#include "encoder/code_traits.h"
#include "encoder/minute_shape.h"

namespace minutemark {

// Reduced by 10 dB in power: 10^(-10/20) of the full amplitude.
//
// A 48 kHz card plays it as a square wave of 13 700 Hz, whose 5th harmonic
// is 68 500 Hz exactly (the rule that gives DCF77 15 500 Hz: the lowest odd
// harmonic that brings the carrier down to 20 kHz; the 3rd would need
// 22 833 Hz, above it). 68.5 kHz is also below the 86.4 kHz a 192 kHz card
// plays as a sine, so there it is sent as it is.
inline constexpr CodeCarrier kBpcCarrier{68500, 0.316};

// The frame that starts at second 20 f (f = 0, 1, 2) names the minute it
// lies in, in China Standard Time (facts.local; UTC+8 all year), and says
// which third of the minute it is:
//
//   s0     marker              s10     P3: PM (12:00-23:59) and the even
//   s1     P1 = f                      parity of the bits of s1-s9
//   s2     P2 = 0              s11-13  day of month (weights 16, 4, 1)
//   s3-4   hour mod 12 (4, 1)  s14-15  month (4, 1)
//   s5-7   minute (16, 4, 1)   s16-18  year mod 64 of the two-digit year
//   s8-9   weekday, 7 = Sunday s19     P4: the year's 64 and the even
//                                      parity of the bits of s11-s18
//
// so 12:xx is hour 0 with the PM bit, and all three frames of a minute
// differ only in P1 and the parity P3 over it. Symbols: 'M' for the marker,
// '0'-'3' for the digits.
//
// The code has no leap-second warning, and no account of what the station
// does in a leap minute was found. This encoder keeps every frame in its
// place, since a receiver finds each frame by its marker and then reads
// 19 digits: an inserted second 60 is a 0 (100 ms) after the third frame's
// P4, so that frame is whole and the next minute's marker still follows a
// reduced second (a run of 1.9 s of carrier, as after any P4 of 0); a
// second left out takes the third frame's P4 (second 59) with it, so only
// that frame goes unread and the next minute's are read as ever.
MinuteShape EncodeBpcMinute(const CodeFacts& facts);

// The second of symbol 'M' (the marker) or '0'-'3'.
SecondShape BpcSecondShape(char symbol);

// P3 and P4 of each frame, by their less significant bit (the parity; the
// more significant one is the PM bit or the year's 64).
inline constexpr ParitySlot kBpcParities[] = {{10, false}, {19, false}, {30, false},
                                              {39, false}, {50, false}, {59, false}};

inline constexpr TimeCodeTraits kBpcCode{
    .code = TimeCode::kBpc,
    .name = "bpc",
    .label = "BPC",
    .help = "China, 68.5 kHz, Asia/Shanghai",
    .carrier = kBpcCarrier,
    .station_zone = "Asia/Shanghai",
    .names_next_mark = false,
    .sends_utc = false,
    .labelled = true,
    .takes_frame_kind = false,
    .dut1_limit_tenths = 0,
    .encode = [](const CodeFacts& facts, FrameKind) { return EncodeBpcMinute(facts); },
    .show_named = ShowNamedMinute,
};

// A digit's two bits are bits A (the less significant) and B, as MSF's, so
// that a flip changes one bit and the frame's parity no longer holds: flip
// gives 0 <-> 1 and 2 <-> 3, a flip of B 0 <-> 2 and 1 <-> 3.
inline constexpr CodeSeconds kBpcSeconds{
    .code = TimeCode::kBpc,
    .phase = nullptr,
    .is_marker = [](int second) { return second % 20 == 0 && second < 60; },
    .bit_shape =
        [](char symbol, SecondShape& shape) {
          if (symbol < '0' || symbol > '3') return false;
          shape = BpcSecondShape(symbol);
          return true;
        },
    .two_bits = true,
    .parities = kBpcParities,
    .parity_count = 6,
    .leap_slot = -1,
    .mark_at_end = false,
    .legend = "BPC: M = marker (full carrier), 0-3 = a digit, 0.1 s to 0.4 s reduced",
};

}  // namespace minutemark
