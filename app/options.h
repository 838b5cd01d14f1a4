// The command line, parsed into a plain value that main and the tests use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/leap_seconds.h"
#include "app/zone_choice.h"
#include "encoder/frame_layout.h"
#include "encoder/time_code.h"
#include "impair/fault_text.h"

namespace minutemark {

struct Options {
  enum class Action { kRun, kHelp, kVersion, kListOutputs, kListWords };
  Action action = Action::kRun;
  std::string output = "parport";  // where the port writes go: a kind of output_kinds.h
  std::string device;              // a parport device node, instead of the lookup
  std::string trace;               // a VCD file recording every port write
  TimeCode code = TimeCode::kDcf77;
  std::int8_t dut1_tenths = 0;  // --dut1 in tenths of a second, within the code's limit
  bool dut1_given = false;      // without --dut1 the run sends 0 throughout
  // The zone whose time is sent, from --zone, TZ or the code; applied to the
  // process (TZ) by ParseOptions before it reads --start.
  ZoneChoice zone;
  FrameKind frame_kind = FrameKind::kPlain;  // DCF77's only
  std::optional<std::int64_t> start_micros;  // --start: the clock's first reading
  std::int64_t offset_micros = 0;            // --offset: added to the clock
  bool fast = false;                         // the clock jumps instead of waiting
  int minutes = 0;                           // end after this many whole minutes; 0: never
  bool no_screen = false;                    // one log line per minute instead of the display
  bool quiet = false;                        // no log lines, no notices: errors alone
  bool realtime = false;                     // lock memory and ask for SCHED_FIFO
  std::string leap_seconds = kDefaultLeapSecondList;  // the list in the IERS format
  std::vector<std::int64_t> leap_second_days;         // --leap-second: the midnights after them
  std::vector<ImpairSpec> impairments;                // --impair, in the order given
  std::uint64_t seed = 1;                             // of the faults drawn at random
  std::string plot;                                   // --plot: an SVG of the first minutes sent
  int plot_minutes = 1;                               // [1, kMostPlotMinutes]

  // Options of some outputs only.
  bool active_low = false;  // the GPIO line low while D0 is set
  int carrier_hz = 77500;   // of the audio and wav outputs; the code's own unless given
  bool phase = true;        // --phase: the phase keying of a code that has it

  std::string word_list;  // of --list-words: which list

  // The words that are not options, joined by one blank: the command word.
  std::string command_tail;
};

constexpr int kMostPlotMinutes = 1440;

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
  // Notices of a good command line, one line each: said on stderr before the
  // run, unless --quiet.
  std::vector<std::string> notes;
  bool try_help = true;  // the error is one --help explains (not a bad TZ)
};

// args[0] is the program name. For a run, chooses the zone (TZ as the
// environment has it now) and applies it, then reads --start in it.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
// "" or the line refusing --dut1: each leap second inserted after
// `start_micros` (POSIX seconds of the midnights after them) adds 1.0 s,
// which must keep DUT1 within the code's range for the whole run.
std::string CheckDut1AcrossLeapSeconds(const Options& options,
                                       const std::vector<std::int64_t>& inserted,
                                       std::int64_t start_micros);
// Every option the parser takes that --help lists, with its dashes:
// "--output", "-h".
std::vector<std::string> OptionNames();
// Those of them that take a value.
std::vector<std::string> ValuedOptionNames();
std::string VersionText();

// The run sends the phase symbols of its code (WWVB, DCF77), unless --phase off.
bool SendsPhase(const Options& options);
// The phase keying the sound outputs play: the code's, but none without
// SendsPhase, and none for DCF77's 15.6 degrees on a square wave (--carrier
// up to 20000), which a 48 kHz card cannot shift by 0.56 us.
CarrierPhase SoundPhaseOf(const Options& options);
// The output is a sound output and plays that keying.
bool PlaysPhase(const Options& options);

}  // namespace minutemark
