// What the decoder knows of each time code, written from the stations'
// published formats and apart from the program's encoders: how a second is
// read from its reductions, where a minute begins, and the minute's fields.
// One reader a code, in a table; the rest of the decoder does not switch on
// the code.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/second_grid.h"

namespace minutemark::decode {

struct NamedField {
  std::string name, value;
};

// A field's place in a minute of 60 seconds, for the picture.
struct FieldPlace {
  const char* name;
  int first, last;  // seconds
};

struct MinuteRead {
  bool time_known = false;  // the fields below make a real time
  int year = -1;            // four digits; -1 when the minute does not send it (JJY's call sign)
  int month = 0, day = 0, hour = 0, minute = 0;
  int day_of_year = 0;  // where the code sends the date so (WWVB, JJY)
  bool utc = false;     // the time is UTC, not the local time of a zone
  bool leap_second = false;
  std::vector<NamedField> fields;
  std::vector<std::string> faults;
};

// How a code keys its carrier's phase, for reading it from a carrier.
enum class PhaseKeying {
  kNone,
  kInverted,  // the carrier inverted for a 1 (WWVB), read in the full-power part of a second
  kChips,     // a pseudo-random sequence of small steps, complemented for a 1 (DCF77)
};

struct CodeReader {
  const char* name;   // on the command line: "dcf77"
  const char* label;  // in the report: "DCF77"
  SecondEdge edge;    // the edge that begins a second
  bool names_next_minute;
  // The second's symbol, as the program's screen shows it, '?' for none.
  char (*symbol)(const GridSecond& second);
  // Whether a minute begins at `i` of the symbols; `i` may be their end.
  bool (*begins_minute)(std::string_view symbols, std::size_t i);
  // The fields and faults of one minute's symbols (59 to 61 of them, or
  // another count when the marks went wrong).
  void (*read)(std::string_view symbols, MinuteRead& out);
  // Where the fields of a minute so read lie (JJY's call-sign minutes have
  // their own).
  std::span<const FieldPlace> (*places)(const MinuteRead& read);
  // Null for a code without a phase track; else the faults of one minute's
  // phase symbols ('0'/'1', one a second) beside its amplitude symbols.
  // '?' stands for a second whose phase could not be read.
  void (*check_phase)(std::string_view phase, std::string_view symbols, MinuteRead& out);
  PhaseKeying keying;
  // Where the carrier leaves the sign of the phase open (an inversion read
  // against a reference that may itself be inverted): +1 when the minute's
  // phase symbols read as they are, -1 when they read inverted, 0 when the
  // minute cannot tell. Null for a keying whose sign is never open.
  int (*phase_sign)(std::string_view phase, const MinuteRead& read);
};

// Gives a minute that names no year (JJY's call-sign minutes) the year of
// the minutes around it, and so its month and day.
void SetYear(MinuteRead& read, int year);

std::span<const CodeReader* const> CodeReaders();
// Null for a name no reader has; the name in any letter case.
const CodeReader* ReaderNamed(std::string_view name);

extern const CodeReader kDcf77Reader;
extern const CodeReader kMsfReader;
extern const CodeReader kWwvbReader;
extern const CodeReader kJjyReader;

}  // namespace minutemark::decode
