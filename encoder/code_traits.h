// What sets one time code apart, as one row beside its encoder: its names,
// carrier, zone and DUT1, its minute encoder, and apart from them its phase
// keying and what the faults need of its seconds. encoder/time_code.h
// gathers the rows into the table that the options, the help, the faults,
// the screen, the log and the sound outputs read; nothing else tells the
// codes apart.
#pragma once

#include <cstdint>

#include "encoder/code_carrier.h"
#include "encoder/code_facts.h"
#include "encoder/frame_layout.h"
#include "encoder/minute_shape.h"
#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark {

enum class TimeCode : std::uint8_t { kDcf77, kMsf, kWwvb, kJjy, kBpc };

// A parity bit, by the second it has in a minute of 60 seconds.
struct ParitySlot {
  std::int8_t second;  // [1, 59]
  bool b;              // MSF's bit B
};

struct TimeCodeTraits {
  TimeCode code;
  const char* name;  // on the command line: "dcf77"
  TextView label;    // on the screen and in the log: "DCF77"
  const char* help;  // its words in --help: "Germany, 77.5 kHz, Europe/Berlin"
  CodeCarrier carrier;
  // The tz zone whose time the station's clocks expect; for a code that
  // sends UTC, the zone whose summer time its summer-time bits follow.
  const char* station_zone;
  // The frame sent during a minute names the minute that begins at the
  // next mark (DCF77, MSF), or the minute it begins with (WWVB, JJY). So
  // does its DUT1.
  bool names_next_mark;
  bool sends_utc;  // UTC rather than the time of the zone
  // Its name ends the status line and begins each log line, and row 2 shows
  // the minute its frame names (ShowNamedMinute); DCF77's rows and log keep
  // their first form.
  bool labelled;
  bool takes_frame_kind;          // --frame: DCF77's plain and standard frames
  std::int8_t dut1_limit_tenths;  // [0, 9]: DUT1 sent up to this either way; 0: none

  // The minute sent, from its facts (the frame kind for a code that takes one).
  MinuteShape (*encode)(const CodeFacts& facts, FrameKind kind);
  // Writes row 2 for a labelled code; null for DCF77, so that a program of
  // DCF77 alone (MS-DOS) links none of it.
  void (*show_named)(MachineServices& machine, const TimeCodeTraits& code, const CodeFacts& facts);
};

// The phase symbols of the minute of `facts`, `minute` its amplitude shape.
using PhaseOfMinute = PhaseTrack (*)(const CodeFacts& facts, FrameKind kind,
                                     const MinuteShape& minute);

// The second half of a code's row: its phase keying and what the faults
// need of its seconds, kept apart so that a program that keys the amplitude
// alone and has no faults (MS-DOS) links none of it.
struct CodeSeconds {
  TimeCode code;
  PhaseOfMinute phase;  // null for a code that keys no phase
  // The seconds of a 60-second minute that never carry a bit.
  bool (*is_marker)(int second);
  // The shape of a bit's symbol; false for a symbol that is no bit.
  bool (*bit_shape)(char symbol, SecondShape& shape);
  bool two_bits;  // each second carries bits A and B (MSF, BPC), its symbol '0' + A + 2 B
  const ParitySlot* parities;
  std::int8_t parity_count;
  // Where a leap second goes: -1 at the minute's end (its last second added
  // or left out); else the slot from which the seconds move on by it (MSF
  // 17: a plain second comes in before it, or slot 16 goes).
  std::int8_t leap_slot;
  bool mark_at_end;    // the minute mark is the last second (DCF77), not second 0
  const char* legend;  // the screen's key to its symbols, ASCII, at most 79 columns
};

// Row 2 of a labelled code: the minute its frame names, "2026-07-01 12:34"
// (" UTC" after it for a code that sends UTC).
void ShowNamedMinute(MachineServices& machine, const TimeCodeTraits& code, const CodeFacts& facts);

// The minute that the frame of `facts` names, on the code's time scale.
constexpr CivilMinute NamedMinute(const TimeCodeTraits& code, const CodeFacts& facts) {
  if (code.sends_utc) return code.names_next_mark ? AddMinutes(facts.utc, 1) : facts.utc;
  return code.names_next_mark ? facts.local_next : facts.local;
}

}  // namespace minutemark
