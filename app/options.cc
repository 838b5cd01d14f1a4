#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "app/completion_words.h"
#include "app/help_layout.h"
#include "app/leap_seconds.h"
#include "app/output_kinds.h"
#include "app/port_word.h"
#include "app/time_control.h"
#include "encoder/calendar.h"
#include "impair/code_faults.h"
#include "platform/linux/ports/carrier_signal.h"

namespace minutemark {
namespace {

// The command line as it is read: the options so far, and which of the
// options that only some outputs take it has given.
struct Reading {
  explicit Reading(Options& o) : options(o) {}
  Options& options;
  unsigned output_options = 0;  // OutputOption bits
  bool carrier_given = false;
  bool dut1_given = false;
  bool frame_given = false;
  bool phase_given = false;
  std::vector<std::string>* notes = nullptr;  // what the command line makes worth saying
  std::string zone;                           // --zone's value
  std::string start;                          // --start's, read once the zone is known
  bool plot_minutes_given = false;
};

// What one option does to the reading: "" or the error. `value` is null
// for an option that takes none.
using Apply = std::string (*)(Reading& reading, const char* value);

struct OptionSpec {
  const char* name = nullptr;   // after the two dashes
  char short_name = 0;          // or 0
  const char* value = nullptr;  // its name in --help; null when the option takes none
  unsigned output_option = 0;   // the OutputOption it is, or 0
  Apply apply = nullptr;
  const char* help = nullptr;                 // one sentence, wrapped by --help
  void (*more_help)(std::string&) = nullptr;  // what --help lists after it, if anything
  bool hidden = false;                        // for the program's own tools: not in --help
};

// A whole number of minutes, 1 or more (a week of signal is 10080).
std::optional<int> ParseMinutes(const std::string& text) {
  // Nine digits stay below 10^9 and fit an int, so std::atoi cannot overflow; leading zeros count
  // toward the nine. A sign is refused as a non-digit, and 0 by the test below.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  const int minutes = std::atoi(text.c_str());
  if (minutes < 1) return {};
  return minutes;
}

// The member to set is a template argument, so each instance is a plain function whose address
// fits Apply and the constexpr table. The value is null here and must not be read.
template <bool Options::*flag>
std::string Set(Reading& r, const char*) {
  r.options.*flag = true;
  return "";
}

// Stores the value unchecked, an empty one too; where that must be refused, the option needs a
// handler of its own, as --trace has.
template <std::string Options::*text>
std::string Keep(Reading& r, const char* value) {
  r.options.*text = value;
  return "";
}

// Only records the action. The scan goes on, so a later --version replaces --help, and a mistake
// further along the line still ends in an error.
template <Options::Action action>
std::string Do(Reading& r, const char*) {
  r.options.action = action;
  return "";
}

// Checking at once is what allows CheckTogether to look the kind up later without a null test.
std::string ApplyOutput(Reading& r, const char* value) {
  r.options.output = value;
  return CheckOutput(r.options.output);
}

// "DCF77" as "dcf77": names in any letter case, as the port word is.
std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string ApplyCode(Reading& r, const char* value) {
  std::string names;
  for (const TimeCodeTraits* traits : kTimeCodes) {
    if (LowerCase(value) == traits->name) {
      r.options.code = traits->code;
      return "";
    }
    names += names.empty() ? "" : ", ";
    names += traits->name;
  }
  return "unknown code '" + std::string(value) + "' (" + names + ")";
}

// A plain decimal number of seconds in whole tenths: "-0.3", "0.5", "+0.80".
std::optional<int> ParseTenths(std::string_view text) {
  // The sign is only dropped: the result is the magnitude, and the caller looks at the first
  // character again.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == text.npos ? "" : text.substr(point + 1);
  auto digits = [](std::string_view d) { return d.find_first_not_of("0123456789") == d.npos; };
  // Digits after the first decimal must be zeros: `0.80` gives 0 * 10 + 8 = 8, while `0.85` is
  // refused, as are `.5` and `5.`. At most two whole digits keep the result at 999 or less.
  if (whole.empty() || whole.size() > 2 || !digits(whole) || !digits(fraction) ||
      (point != text.npos && fraction.empty()) ||
      fraction.find_first_not_of('0', 1) != fraction.npos) {
    return {};
  }
  int tenths = 0;
  for (char c : whole) tenths = tenths * 10 + (c - '0');
  tenths = tenths * 10 + (fraction.empty() ? 0 : fraction[0] - '0');
  return tenths;
}

std::string ApplyDut1(Reading& r, const char* value) {
  const std::optional<int> tenths = ParseTenths(value);
  if (!tenths || *tenths > 9) {
    return "--dut1 '" + std::string(value) +
           "' is not a number of seconds in steps of 0.1 from -0.9 to 0.9, such as -0.3";
  }
  r.options.dut1_tenths = static_cast<std::int8_t>(value[0] == '-' ? -*tenths : *tenths);
  r.dut1_given = true;
  r.options.dut1_given = true;
  return "";
}

std::string ApplyCarrier(Reading& r, const char* value) {
  r.carrier_given = true;
  const std::string_view text = value;
  int& hz = r.options.carrier_hz;
  // std::from_chars takes no leading blanks or plus sign and stops at the first stray character,
  // so the end must be reached. A number out of range has been stored by then, but the error ends
  // the scan.
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), hz);
  if (error != std::errc() || stop != text.data() + text.size() || hz < kLowestCarrierHz ||
      hz > kHighestCarrierHz) {
    return "--carrier '" + std::string(text) + "' is not a whole number of Hz from " +
           std::to_string(kLowestCarrierHz) + " to " + std::to_string(kHighestCarrierHz);
  }
  return "";
}

std::string ApplyPhase(Reading& r, const char* value) {
  r.phase_given = true;
  const std::string_view text = value;
  if (text != "on" && text != "off") return "--phase '" + std::string(text) + "' is not on or off";
  r.options.phase = text == "on";
  return "";
}

std::string ApplyFrame(Reading& r, const char* value) {
  // Noted even for `plain`, the default, so that CheckTogether can refuse the option itself with
  // another code.
  r.frame_given = true;
  const std::string_view text = value;
  if (text == "plain") {
    r.options.frame_kind = FrameKind::kPlain;
  } else if (text == "standard") {
    r.options.frame_kind = FrameKind::kStandard;
  } else {
    return "unknown frame '" + std::string(text) + "' (plain, standard)";
  }
  return "";
}

std::string ApplyStart(Reading& r, const char* value) {
  r.start = value;
  r.options.start_micros = 0;  // read in CheckStart
  return "";
}

std::string ApplyZoneOption(Reading& r, const char* value) {
  r.zone = value;
  if (r.zone.empty()) return "--zone needs a zone name, such as Europe/Berlin, or local";
  return "";
}

// --start in the zone of the run, which is applied first.
std::string CheckStart(Reading& r) {
  if (!r.options.start_micros) return "";
  const StartTime start = ReadStartTime(r.start);
  r.options.start_micros = start.micros;
  const std::string quoted = "--start '" + r.start + "' ";
  if (!start.note.empty()) r.notes->push_back(quoted + start.note);
  return start.micros ? "" : quoted + start.error;
}

std::string ApplyOffset(Reading& r, const char* value) {
  const std::optional<std::int64_t> offset = ParseOffset(value);
  if (offset) {
    r.options.offset_micros = *offset;
    return "";
  }
  // No result may mean bad form or excessive size; this second look picks the message that fits.
  if (!IsPlainDecimal(value)) {
    return "--offset '" + std::string(value) +
           "' is not a plain decimal number of seconds, such as -0.5 or 3600";
  }
  return "--offset '" + std::string(value) + "' is out of range: at most " +
         std::to_string(kLongestOffsetSeconds) + " seconds (366 days) either way";
}

std::string ApplyTrace(Reading& r, const char* value) {
  r.options.trace = value;
  if (r.options.trace.empty()) return "--trace needs a file name, not ''";
  return "";
}

std::string ApplyPlot(Reading& r, const char* value) {
  r.options.plot = value;
  if (r.options.plot.empty()) return "--plot needs a file name, not ''";
  return "";
}

std::string ApplyPlotMinutes(Reading& r, const char* value) {
  const std::optional<int> minutes = ParseMinutes(value);
  if (!minutes || *minutes > kMostPlotMinutes) {
    return "--plot-minutes '" + std::string(value) + "' is not a whole number from 1 to " +
           std::to_string(kMostPlotMinutes);
  }
  r.options.plot_minutes = *minutes;
  r.plot_minutes_given = true;
  return "";
}

std::string ApplyLeapSeconds(Reading& r, const char* value) {
  r.options.leap_seconds = value;
  if (r.options.leap_seconds.empty()) return "--leap-seconds needs a file";
  return "";
}

// May be given repeatedly, each date adding one entry. What is stored is the midnight after the
// day, 1483228800 for 2016-12-31, the same form as the entries of a list.
std::string ApplyLeapSecond(Reading& r, const char* value) {
  const std::optional<std::int64_t> midnight = ParseLeapSecondDay(value);
  if (!midnight) return "--leap-second '" + std::string(value) + "' is not a date YYYY-MM-DD";
  r.options.leap_second_days.push_back(*midnight);
  return "";
}

std::string ApplyMinutes(Reading& r, const char* value) {
  const std::optional<int> minutes = ParseMinutes(value);
  if (!minutes) return "--minutes '" + std::string(value) + "' is not a whole number above 0";
  r.options.minutes = *minutes;
  return "";
}

std::string ApplyListWords(Reading& r, const char* value) {
  if (!CompletionWords(value)) return "--list-words '" + std::string(value) + "' is no list";
  r.options.action = Options::Action::kListWords;
  r.options.word_list = value;
  return "";
}

std::string ApplyImpair(Reading& r, const char* value) {
  ParsedImpair parsed = ParseImpairSpec(value);
  // Only `asked` is moved from, so `parsed.error` is still intact for the return. Faults keep the
  // order of the command line.
  if (parsed.error.empty()) r.options.impairments.push_back(std::move(parsed.asked));
  return parsed.error;
}

std::string ApplySeed(Reading& r, const char* value) {
  const std::string_view text = value;
  std::uint64_t& seed = r.options.seed;
  // The unsigned type makes std::from_chars refuse a minus sign, and 2^64 or more is reported as
  // an error instead of wrapping.
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc() || stop != text.data() + text.size()) {
    return "--seed '" + std::string(text) + "' is not a whole number from 0 to 2^64-1";
  }
  return "";
}

void AppendCodesHelp(std::string& help) {
  for (const TimeCodeTraits* code : kTimeCodes) {
    std::string text = code->help;
    if (code->dut1_limit_tenths > 0) {
      const std::string limit = "0." + std::to_string(code->dut1_limit_tenths);
      text += "; DUT1 -" + limit + " to " + limit;
    }
    AppendHelpEntry(help, 4, code->name, text);
  }
}

// Each code's carrier and the square wave that a 48 kHz card plays for it.
void AppendCarriersHelp(std::string& help) {
  for (const TimeCodeTraits* code : kTimeCodes) {
    const int hz = code->carrier.frequency_hz;
    const SubHarmonic square = SquareSubHarmonic(hz);
    const char* nth = square.harmonic == 3 ? "3rd" : square.harmonic == 5 ? "5th" : "odd";
    AppendHelpEntry(help, 4, code->name,
                    std::to_string(hz) + ", or " + std::to_string(square.hz) + " (the " + nth +
                        " harmonic) at 48 kHz");
  }
}

void AppendFaultsHelp(std::string& help) {
  for (const FaultUsage& fault : FaultUsages()) AppendHelpEntry(help, 4, fault.usage, fault.help);
  AppendHelpEntry(help, 4, "@MINUTES",
                  "a list of N, A-B, A- (from A on) or A/N (A, A+N, A+2N, ...); minute 1 is the "
                  "first whole minute sent; without @, every minute");
}

// In the order --help lists them.
constexpr OptionSpec kOptionSpecs[] = {
    {.name = "code",
     .value = "CODE",
     .apply = ApplyCode,
     .help = "the time code sent, in the time of its station's zone unless --zone or TZ names "
             "another:",
     .more_help = AppendCodesHelp},
    {.name = "zone",
     .value = "ZONE",
     .apply = ApplyZoneOption,
     .help = "send the time of this tz zone (Europe/Dublin, or local for the machine's own) "
             "instead of TZ's or, without TZ, the code's own zone named above"},
    {.name = "dut1",
     .value = "SECONDS",
     .apply = ApplyDut1,
     .help = "with a code that carries it (above): DUT1 = UT1 - UTC to send, in steps "
             "of 0.1, 1.0 more after each leap second (default 0 throughout)"},
    {.name = "output",
     .value = "KIND",
     .apply = ApplyOutput,
     .help = "where the pulses go, one of:",
     .more_help = AppendOutputKindsHelp},
    {.name = "device",
     .value = "PATH",
     .output_option = kDeviceOption,
     .apply = Keep<&Options::device>,
     .help = "the ppdev device node to use, e.g. /dev/parport0, instead of the one at WORD's "
             "address"},
    {.name = "active-low",
     .output_option = kActiveLowOption,
     .apply = Set<&Options::active_low>,
     .help = "the line is low while D0 is high"},
    {.name = "carrier",
     .value = "HZ",
     .output_option = kCarrierOption,
     .apply = ApplyCarrier,
     .help = "the code's own carrier by default (below); above 20000 a sine at 192 kHz, up to "
             "20000 a square wave at 48 kHz whose odd harmonic the receiver hears",
     .more_help = AppendCarriersHelp},
    {.name = "phase",
     .value = "on|off",
     .apply = ApplyPhase,
     .help = "the phase keying of WWVB (the carrier inverted for a 1) and DCF77 (+-15.6 degrees "
             "by its chip sequence) on the sound outputs, and the wire phase of a trace: on by "
             "default, as the stations send it; off sends the amplitude alone"},
    {.name = "trace",
     .value = "FILE",
     .apply = ApplyTrace,
     .help = "record every port write as a Value Change Dump in FILE"},
    {.name = "frame",
     .value = "KIND",
     .apply = ApplyFrame,
     .help = "plain (default: entries 0-20 all 0) or standard (also the start bit 20, CET/CEST "
             "bits 17/18 and the change bit 16)"},
    {.name = "start",
     .value = "'YYYY-MM-DD HH:MM:SS'",
     .apply = ApplyStart,
     .help = "start the clock at this time of the zone sent, running at the real rate (years "
             "0001-9999; a run ends with status 1 at 10000-01-01)"},
    {.name = "offset",
     .value = "SECONDS",
     .apply = ApplyOffset,
     .help = "shift the clock (a plain decimal number, either sign, at most 366 days; default 0); "
             "each pulse begins half a "
             "second before the clock's whole second, so --offset -0.5 puts them on the system "
             "clock's seconds"},
    {.name = "fast",
     .apply = Set<&Options::fast>,
     .help = "never wait: the clock jumps ahead whenever the program would wait (for traces and "
             "test signals; use with --start, --trace)"},
    {.name = "minutes",
     .value = "N",
     .apply = ApplyMinutes,
     .help = "end after N whole minutes, just after the minute mark that closes the last one "
             "(default: run until stopped)"},
    {.name = "impair",
     .value = "FAULT[@MINUTES]",
     .apply = ApplyImpair,
     .help = "send the signal with a fault, for testing receivers and decoders (repeatable); the "
             "screen and the log show the true frame, the log names the faults of each minute:",
     .more_help = AppendFaultsHelp},
    {.name = "seed",
     .value = "N",
     .apply = ApplySeed,
     .help = "the seed of jitter and noise (default 1): the same seed, the same signal"},
    {.name = "plot",
     .value = "FILE.svg",
     .apply = ApplyPlot,
     .help = "draw the first minutes sent into FILE.svg: the carrier second by second, each "
             "second's symbol, the fields, the seconds --impair changed"},
    {.name = "plot-minutes",
     .value = "N",
     .apply = ApplyPlotMinutes,
     .help = "the minutes --plot draws (default 1)"},
    {.name = "no-screen",
     .apply = Set<&Options::no_screen>,
     .help = "no display and no keys: one line per minute on stdout (also when stdout is not a "
             "terminal); SIGINT or SIGTERM ends it"},
    {.name = "quiet",
     .short_name = 'q',
     .apply = Set<&Options::quiet>,
     .help = "no log lines and no notices, errors alone on stderr; with the screen, the screen "
             "alone"},
    {.name = "leap-seconds",
     .value = "FILE",
     .apply = ApplyLeapSeconds,
     .help = "the leap seconds to send, a list in the IERS format (default "
             "/usr/share/zoneinfo/leap-seconds.list)"},
    {.name = "leap-second",
     .value = "YYYY-MM-DD",
     .apply = ApplyLeapSecond,
     .help = "also insert a leap second at the end of that UTC day"},
    {.name = "realtime",
     .apply = Set<&Options::realtime>,
     .help = "lock the program in memory and run it in the real-time class SCHED_FIFO, so that "
             "edges keep time on a busy machine (needs root; else a warning and a normal run)"},
    {.name = "list-outputs",
     .apply = Do<Options::Action::kListOutputs>,
     .help = "list the parallel and serial ports, GPIO chips and sound cards this machine offers, "
             "each with the --output that uses it, and exit"},
    {.name = "list-words", .value = "LIST", .apply = ApplyListWords, .hidden = true},
    {.name = "help",
     .short_name = 'h',
     .apply = Do<Options::Action::kHelp>,
     .help = "show this text and exit"},
    {.name = "version",
     .short_name = 'V',
     .apply = Do<Options::Action::kVersion>,
     .help = "show the version and exit"},
};

// getopt_long's answer for the long form of kOptionSpecs[i] is kFirstId + i.
constexpr int kFirstId = 1000;

// Built once and kept static, since getopt_long reads the rows through a pointer. Ids run in table
// order from 1000, above any character code, so they cannot be mistaken for a short option such as
// 'h' (104) or for the answers ':' and '?'. The all-zero row marks the end for getopt_long.
const std::vector<option>& LongOptions() {
  static const std::vector<option> all = [] {
    std::vector<option> table;
    int id = kFirstId;
    for (const OptionSpec& entry : kOptionSpecs) {
      table.push_back({entry.name, entry.value ? required_argument : no_argument, nullptr, id++});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
  }();
  return all;
}

// ':' first: a missing value is answered with ':', not '?'.
std::string ShortOptions() {
  std::string letters = ":";
  for (const OptionSpec& entry : kOptionSpecs) {
    if (entry.short_name == 0) continue;
    letters += entry.short_name;
    if (entry.value) letters += ':';
  }
  return letters;
}

// The option getopt_long's answer `id` stands for, or null.
const OptionSpec* SpecOf(int id) {
  // Long ids map back by subtraction: 1001 is row 1, --dut1. Other ids are compared as characters,
  // and '?' matches no row, which makes ReadOptions report an unknown option.
  if (id >= kFirstId && id < kFirstId + static_cast<int>(std::size(kOptionSpecs))) {
    return &kOptionSpecs[id - kFirstId];
  }
  for (const OptionSpec& entry : kOptionSpecs) {
    if (entry.short_name != 0 && entry.short_name == id) return &entry;
  }
  return nullptr;
}

// The names of the codes that have something: "msf or wwvb".
std::string CodesWith(bool (*has)(const TimeCodeTraits&)) {
  std::vector<std::string> names;
  for (const TimeCodeTraits* code : kTimeCodes) {
    if (has(*code)) names.emplace_back(code->name);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return list;
}

// Options that mean something only with others.
std::string CheckTogether(const Reading& reading) {
  const Options& o = reading.options;
  const OutputKind& kind = *FindOutputKind(SplitOutput(o.output).kind);  // checked when given
  for (const OptionSpec& entry : kOptionSpecs) {
    if ((entry.output_option & reading.output_options & ~kind.options) != 0) {
      return "--" + std::string(entry.name) + " needs --output " +
             UsagesTaking(entry.output_option);
    }
  }
  if (o.fast && !kind.refuses_fast.empty()) return "--fast " + std::string(kind.refuses_fast);
  const TimeCodeTraits& code = TraitsOf(o.code);
  if (reading.frame_given && !code.takes_frame_kind) {
    return "--frame needs --code " +
           CodesWith([](const TimeCodeTraits& c) { return c.takes_frame_kind; });
  }
  if (reading.plot_minutes_given && o.plot.empty()) return "--plot-minutes needs --plot FILE.svg";
  if (reading.dut1_given && code.dut1_limit_tenths == 0) {
    return "--dut1 needs --code " +
           CodesWith([](const TimeCodeTraits& c) { return c.dut1_limit_tenths > 0; }) + "; " +
           code.name + " sends no DUT1";
  }
  if (o.dut1_tenths > code.dut1_limit_tenths || o.dut1_tenths < -code.dut1_limit_tenths) {
    const std::string limit = "0." + std::to_string(code.dut1_limit_tenths);
    return "--dut1 is out of range for " + std::string(code.name) + ": -" + limit + " to " + limit;
  }
  if (reading.phase_given && o.phase && SecondsOf(o.code).phase == nullptr) {
    return "--phase on needs --code " +
           CodesWith([](const TimeCodeTraits& c) { return SecondsOf(c.code).phase != nullptr; }) +
           "; " + code.name + " keys no phase";
  }
  if (reading.phase_given && o.phase && code.carrier.phase == CarrierPhase::kChips &&
      o.carrier_hz <= kSquareUpToHz) {
    const std::string square = "the square wave of --carrier " + std::to_string(o.carrier_hz);
    return "--phase on cannot key " + std::string(code.name) + "'s 15.6 degrees on " + square +
           " (0.56 us at its harmonic, samples 20.8 us apart); use its own carrier or --phase off";
  }
  for (const ImpairSpec& asked : o.impairments) {
    const std::string wrong = CheckFaultForCode(asked, o.code);
    if (!wrong.empty()) return "--impair '" + asked.text + "': " + wrong;
    if (asked.kind == FaultKind::kPhaseFlip && !o.phase) {
      return "--impair '" + asked.text + "' has no phase to flip with --phase off";
    }
    const bool sound = asked.kind == FaultKind::kNoise || asked.kind == FaultKind::kFade;
    if (sound && (kind.options & kCarrierOption) == 0) {
      return "--impair '" + asked.text + "' needs --output " + UsagesTaking(kCarrierOption);
    }
  }
  // A fast run never waits: in a real-time class it would hold a processor.
  if (o.realtime && o.fast) return "--realtime has no use with --fast, which never waits";
  return "";
}

// Reads the options of argv (null-terminated, argc entries) into `reading`;
// "" or the first error.
std::string ReadOptions(int argc, char** argv, Reading& reading) {
  optind = 0;  // a fresh scan on every call
  opterr = 0;
  const std::string letters = ShortOptions();
  int id;
  while ((id = getopt_long(argc, argv, letters.c_str(), LongOptions().data(), nullptr)) != -1) {
    if (id == ':') return "option '" + std::string(argv[optind - 1]) + "' needs a value";
    const OptionSpec* entry = SpecOf(id);
    if (entry == nullptr) return "unknown option '" + std::string(argv[optind - 1]) + "'";
    reading.output_options |= entry->output_option;
    if (std::string error = entry->apply(reading, optarg); !error.empty()) return error;
  }
  const Options& o = reading.options;
  if (!reading.carrier_given) reading.options.carrier_hz = TraitsOf(o.code).carrier.frequency_hz;
  std::string error = CheckTogether(reading);
  if (error.empty() && reading.notes != nullptr && SendsPhase(o) &&
      SoundPhaseOf(o) == CarrierPhase::kNone) {
    reading.notes->push_back(std::string(TraitsOf(o.code).name) +
                             ": the square wave of --carrier " + std::to_string(o.carrier_hz) +
                             " sends no phase keying, the amplitude alone");
  }
  return error;
}

// The zone of a run, applied; "" or the error.
std::string ChooseRunZone(Reading& reading, bool& try_help) {
  Options& o = reading.options;
  if (o.action != Options::Action::kRun) return "";
  o.zone = ChooseZone(reading.zone, std::getenv("TZ"), TraitsOf(o.code));
  if (!o.zone.error.empty()) {
    try_help = !o.zone.from_tz;
    return o.zone.error;
  }
  ApplyZone(o.zone);
  return CheckStart(reading);
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  std::vector<std::string> storage(args);
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  Reading reading{parsed.options};
  reading.notes = &parsed.notes;
  parsed.error = ReadOptions(argc, argv.data(), reading);
  if (parsed.error.empty()) parsed.error = ChooseRunZone(reading, parsed.try_help);
  if (!parsed.error.empty()) return parsed;
  // getopt_long has moved the words, in their order, behind the options.
  for (int i = optind; i < argc; ++i) {
    if (!parsed.options.command_tail.empty()) parsed.options.command_tail += ' ';
    parsed.options.command_tail += argv[i];
  }
  const std::string port_note = PortWordNote(parsed.options.command_tail);
  if (!port_note.empty()) parsed.notes.push_back(port_note);
  return parsed;
}

std::string HelpText() {
  std::string help =
      "Usage: minutemark [OPTION]... [WORD]...\n"
      "  or:  minutemark decode [OPTION]... FILE  (reads a recording back)\n"
      "Sends a long-wave time code of the local clock as pulses on an output line.\n"
      "DCF77, the default: 0 for 0.1 s (bit 0) or 0.2 s (bit 1) at the start of\n"
      "seconds 0-58, 3 otherwise, no pulse in second 59; or MSF, WWVB or JJY\n"
      "(--code). Escape ends it.\n"
      "\n";
  AppendHelpEntry(help, 2, "WORD",
                  "LPT2 or LPT3 (any letter case) choose the port at 278h or 3BCh; anything "
                  "else, or nothing, the port at 378h");
  for (const OptionSpec& entry : kOptionSpecs) {
    if (entry.hidden) continue;
    std::string usage = entry.short_name ? std::string{'-', entry.short_name, ',', ' '} : "";
    usage.append("--").append(entry.name);
    if (entry.value) usage.append(" ").append(entry.value);
    std::string text;
    if (entry.output_option != 0)
      text.append("with ").append(NamesTaking(entry.output_option)).append(": ");
    text.append(entry.help);
    AppendHelpEntry(help, 2, usage, text);
    if (entry.more_help) entry.more_help(help);
  }
  help += "\nEnvironment:\n";
  AppendHelpEntry(help, 2, "TZ",
                  "the zone whose time is sent when --zone is not given: a tz name "
                  "(Europe/Dublin; timedatectl list-timezones lists them) or a POSIX rule "
                  "(CET-1CEST,M3.5.0,M10.5.0/3); without TZ, the code's own zone (--code); a "
                  "name that is no zone is refused");
  return help;
}

namespace {

// Tenths of a second as seconds: -4 "-0.4", 15 "1.5".
std::string SecondsText(int tenths) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10,
                std::abs(tenths) % 10);
  return text;
}

}  // namespace

std::string CheckDut1AcrossLeapSeconds(const Options& options,
                                       const std::vector<std::int64_t>& inserted,
                                       std::int64_t start_micros) {
  if (!options.dut1_given) return "";
  const TimeCodeTraits& code = TraitsOf(options.code);
  std::vector<std::int64_t> ahead;
  for (std::int64_t midnight : inserted) {
    if (midnight * 1'000'000 > start_micros) ahead.push_back(midnight);
  }
  std::sort(ahead.begin(), ahead.end());
  int dut1 = options.dut1_tenths;
  for (std::int64_t midnight : ahead) {
    dut1 += 10;
    if (dut1 <= code.dut1_limit_tenths) continue;
    const CivilMinute day = CivilDayOf(static_cast<std::int32_t>(midnight / 86'400 - 1));
    char date[40];  // room for any field values
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
    return "--dut1 " + SecondsText(options.dut1_tenths) + " would be " + SecondsText(dut1) +
           " after the leap second at the end of " + date + ", beyond " + code.name + "'s -0." +
           std::to_string(code.dut1_limit_tenths) + " to 0." +
           std::to_string(code.dut1_limit_tenths) +
           " (before an inserted leap second DUT1 is negative)";
  }
  return "";
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const OptionSpec& entry : kOptionSpecs) {
    if (entry.hidden) continue;
    names.push_back(std::string("--").append(entry.name));
    if (entry.short_name != 0) names.push_back(std::string{'-', entry.short_name});
  }
  return names;
}

std::vector<std::string> ValuedOptionNames() {
  std::vector<std::string> names;
  for (const OptionSpec& entry : kOptionSpecs) {
    if (entry.hidden || entry.value == nullptr) continue;
    names.push_back(std::string("--").append(entry.name));
    if (entry.short_name != 0) names.push_back(std::string{'-', entry.short_name});
  }
  return names;
}

// Adjacent literals are joined at compile time, so MINUTEMARK_VERSION must expand to a string
// literal.
std::string VersionText() { return "minutemark " MINUTEMARK_VERSION "\n"; }

bool SendsPhase(const Options& options) {
  return options.phase && SecondsOf(options.code).phase != nullptr;
}

bool PlaysPhase(const Options& options) {
  const OutputKind* kind = FindOutputKind(SplitOutput(options.output).kind);
  return kind != nullptr && (kind->options & kCarrierOption) != 0 &&
         SoundPhaseOf(options) != CarrierPhase::kNone;
}

CarrierPhase SoundPhaseOf(const Options& options) {
  if (!SendsPhase(options)) return CarrierPhase::kNone;
  const CarrierPhase phase = TraitsOf(options.code).carrier.phase;
  if (phase == CarrierPhase::kChips && options.carrier_hz <= kSquareUpToHz) {
    return CarrierPhase::kNone;
  }
  return phase;
}

}  // namespace minutemark
