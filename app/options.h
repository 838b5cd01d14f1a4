// The command line, parsed into a plain value that main and the tests use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/leap_seconds.h"
#include "encoder/frame_layout.h"
#include "encoder/time_code.h"
#include "impair/fault_text.h"

namespace minutemark {

struct Options {
  enum class Action { kRun, kHelp, kVersion, kListOutputs };
  Action action = Action::kRun;
  std::string output = "parport";  // where the port writes go: a kind of output_kinds.h
  std::string device;              // a parport device node, instead of the lookup
  std::string trace;               // a VCD file recording every port write
  TimeCode code = TimeCode::kDcf77;
  std::int8_t dut1_tenths = 0;  // --dut1 in tenths of a second, within the code's limit
  FrameKind frame_kind = FrameKind::kPlain;  // DCF77's only
  std::optional<std::int64_t> start_micros;  // --start: the clock's first reading
  std::int64_t offset_micros = 0;            // --offset: added to the clock
  bool fast = false;                         // the clock jumps instead of waiting
  int minutes = 0;                           // end after this many whole minutes; 0: never
  bool no_screen = false;                    // one log line per minute instead of the display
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

  // The words that are not options, joined by one blank: the command word.
  std::string command_tail;
};

constexpr int kMostPlotMinutes = 1440;

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// args[0] is the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
// Every option the parser takes, with its dashes: "--output", "-h".
std::vector<std::string> OptionNames();
std::string VersionText();

}  // namespace minutemark
