// Builds, in the last second of a minute, the DCF77 frame of the minute to
// come and shows it on row 3.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/calendar.h"
#include "encoder/code_carrier.h"
#include "encoder/code_encoder.h"
#include "encoder/code_facts.h"
#include "encoder/code_traits.h"
#include "encoder/frame_layout.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark {

// Days in a common year before the first of each month, January first.
using MonthOffsets = std::array<std::int16_t, 12>;
// The frame entries as the digits 0 and 1, in order.
using BitString = FixedText<59>;

// The DCF77 row of the code table (below) on the encoder of every code, with
// the frame itself kept for a look at its entries.
class FrameEncoder final : public MinuteEncoder {
 public:
  FrameEncoder(MachineServices& machine, FrameKind kind);

  // Fills the month table; it holds the same values from the start, so no
  // answer depends on this having run.
  void InitMonthOffsets();

  // Reads the clock (in the last second of a minute M-1) and builds the frame
  // sent during minute M. A receiver takes a frame's time as valid at the
  // minute mark that follows it, so the frame announces minute M+1: the
  // reading's minute plus two, every field carried, as the local clock will
  // read it then (after 01:59 CET comes 03:00 CEST). Row 3 shows the symbols
  // of minute M's seconds: the BitString, and a 0 more when M ends with a
  // leap second.
  void EncodeNextMinute() override;
  const MinuteShape& minute() const override { return encoder_.minute(); }
  const CodeFacts& facts() const override { return encoder_.facts(); }

  const MinuteFrame& frame() const { return frame_; }
  const BitString& bit_string() const { return bit_string_; }
  const MonthOffsets& month_offsets() const { return month_offsets_; }

 private:
  CodeEncoder encoder_;
  FrameKind kind_;
  MonthOffsets month_offsets_ = kDaysBeforeMonth;
  MinuteFrame frame_{};
  BitString bit_string_;
};

// The reading's minute from the clock texts (HH:MM:SS, MM-DD-YYYY).
CivilMinute ParseClockTexts(TextView time, TextView date);

// What DCF77's frame sent during the minute of `facts` announces: the next
// mark in local time, its summer time, a change of it within the hour the
// frame is sent in, and an inserted leap second that ends that hour.
AnnouncedMinute AnnouncedOf(const CodeFacts& facts);
// That minute as DCF77 sends it: the frame, 61 seconds when it ends with a
// leap second.
MinuteShape EncodeDcf77Minute(const CodeFacts& facts, FrameKind kind);
// Its phase keying: the frame's bits, second by second (dcf77_phase.h).
PhaseTrack Dcf77PhaseOfMinute(const CodeFacts& facts, FrameKind kind, const MinuteShape& minute);

// Entries 28, 35 and 58: the even parities of minute, hour and date.
inline constexpr ParitySlot kDcf77Parities[] = {{28, false}, {35, false}, {58, false}};

inline constexpr TimeCodeTraits kDcf77Code{
    .code = TimeCode::kDcf77,
    .name = "dcf77",
    .label = "DCF77",
    .help = "Germany, 77.5 kHz, Europe/Berlin; the default",
    .carrier = kDcf77Carrier,
    .station_zone = "Europe/Berlin",
    .names_next_mark = true,
    .sends_utc = false,
    .labelled = false,
    .takes_frame_kind = true,
    .dut1_limit_tenths = 0,
    .encode = EncodeDcf77Minute,
    .show_named = nullptr,
};

inline constexpr CodeSeconds kDcf77Seconds{
    .code = TimeCode::kDcf77,
    .phase = Dcf77PhaseOfMinute,
    .is_marker = [](int second) { return second == 59; },
    .bit_shape =
        [](char symbol, SecondShape& shape) {
          if (symbol != '0' && symbol != '1') return false;
          shape = ReducedFromStart(symbol == '1' ? 200 : 100, symbol);
          return true;
        },
    .two_bits = false,
    .parities = kDcf77Parities,
    .parity_count = 3,
    .leap_slot = -1,
    .mark_at_end = true,
    .legend = "DCF77: 0 = 0.1 s reduced, 1 = 0.2 s; second 59 unreduced: the minute mark",
};

}  // namespace minutemark
