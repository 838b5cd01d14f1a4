#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdlib>

#include "app/time_control.h"
#include "machine/linux/ports/carrier_signal.h"

namespace minutemark {
namespace {

enum OptionId {
  kHelp = 'h',
  kVersion = 'V',
  kOutput = 1000,
  kDevice,
  kTrace,
  kFrame,
  kStart,
  kOffset,
  kFast,
  kMinutes,
  kNoScreen,
  kRealtime,
  kActiveLow = 1100,
  kCarrier,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"device", required_argument, nullptr, kDevice},
    {"trace", required_argument, nullptr, kTrace},
    {"frame", required_argument, nullptr, kFrame},
    {"start", required_argument, nullptr, kStart},
    {"offset", required_argument, nullptr, kOffset},
    {"fast", no_argument, nullptr, kFast},
    {"minutes", required_argument, nullptr, kMinutes},
    {"no-screen", no_argument, nullptr, kNoScreen},
    {"active-low", no_argument, nullptr, kActiveLow},
    {"carrier", required_argument, nullptr, kCarrier},
    {"realtime", no_argument, nullptr, kRealtime},
    {nullptr, 0, nullptr, 0},
};

// The outputs on modem lines, GPIO and sound; "" if `output` is good.
std::string CheckLineOutput(const std::string& output) {
  const OutputTarget target = SplitOutput(output);
  std::string chip;
  unsigned line = 0;
  if (target.kind == "serial" && !target.where.empty()) return "";
  if (target.kind == "gpio" && SplitGpioTarget(target.where, chip, line)) return "";
  if (target.kind == "audio" && (output == "audio" || !target.where.empty())) return "";
  if (target.kind == "wav" && !target.where.empty()) return "";
  return "unknown output '" + output +
         "' (parport, none, serial:DEVICE, gpio:CHIP:LINE, audio[:PCM], wav:FILE)";
}

std::string CheckOutput(const std::string& output) {
  if (output == "parport" || output == "none") return "";
  return CheckLineOutput(output);
}

std::string ParseCarrier(const std::string& text, int& hz) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, hz);
  if (error != std::errc() || stop != end || hz < kLowestCarrierHz || hz > kHighestCarrierHz) {
    return "--carrier '" + text + "' is not a whole number of Hz from " +
           std::to_string(kLowestCarrierHz) + " to " + std::to_string(kHighestCarrierHz);
  }
  return "";
}

// Options that mean something only for some outputs.
std::string CheckOutputOptions(const Options& o, bool carrier_given) {
  const std::string kind = SplitOutput(o.output).kind;
  if (o.active_low && kind != "gpio") return "--active-low needs --output gpio:CHIP:LINE";
  if (!o.device.empty() && kind != "parport") return "--device needs --output parport";
  if (carrier_given && kind != "audio" && kind != "wav") {
    return "--carrier needs --output audio[:PCM] or wav:FILE";
  }
  // A sound card plays in real time; a WAV takes the fast clock as it comes.
  if (o.fast && kind == "audio") return "--fast cannot play on a sound card; use wav:FILE";
  return "";
}

// A whole number of minutes, 1 or more (a week of signal is 10080).
std::optional<int> ParseMinutes(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  const int minutes = std::atoi(text.c_str());
  if (minutes < 1) return {};
  return minutes;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  std::vector<std::string> storage(args);
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  optind = 0;  // fresh scan on every call
  opterr = 0;
  const int argc = static_cast<int>(storage.size());
  bool carrier_given = false;
  int id;
  while ((id = getopt_long(argc, argv.data(), ":hV", kLongOptions, nullptr)) != -1) {
    switch (id) {
      case kHelp:
        o.action = Options::Action::kHelp;
        break;
      case kVersion:
        o.action = Options::Action::kVersion;
        break;
      case kOutput:
        o.output = optarg;
        parsed.error = CheckOutput(o.output);
        break;
      case kDevice:
        o.device = optarg;
        break;
      case kTrace:
        o.trace = optarg;
        break;
      case kActiveLow:
        o.active_low = true;
        break;
      case kCarrier:
        parsed.error = ParseCarrier(optarg, o.carrier_hz);
        carrier_given = true;
        break;
      case kFrame:
        if (std::string(optarg) == "plain") {
          o.frame_kind = FrameKind::kPlain;
        } else if (std::string(optarg) == "standard") {
          o.frame_kind = FrameKind::kStandard;
        } else {
          parsed.error = "unknown frame '" + std::string(optarg) + "' (plain, standard)";
        }
        break;
      case kStart:
        o.start_micros = ParseLocalTime(optarg);
        if (!o.start_micros) {
          parsed.error = "--start '" + std::string(optarg) +
                         "' is not a local time YYYY-MM-DD HH:MM:SS of this zone";
        }
        break;
      case kOffset:
        if (auto offset = ParseOffset(optarg)) {
          o.offset_micros = *offset;
        } else {
          parsed.error = "--offset '" + std::string(optarg) + "' is not a number of seconds";
        }
        break;
      case kFast:
        o.fast = true;
        break;
      case kMinutes:
        if (auto minutes = ParseMinutes(optarg)) {
          o.minutes = *minutes;
        } else {
          parsed.error = "--minutes '" + std::string(optarg) + "' is not a whole number above 0";
        }
        break;
      case kNoScreen:
        o.no_screen = true;
        break;
      case kRealtime:
        o.realtime = true;
        break;
      case ':':
        parsed.error = "option '" + std::string(argv[optind - 1]) + "' needs a value";
        break;
      default:
        parsed.error = "unknown option '" + std::string(argv[optind - 1]) + "'";
        break;
    }
    if (!parsed.error.empty()) return parsed;
  }
  parsed.error = CheckOutputOptions(o, carrier_given);
  if (!parsed.error.empty()) return parsed;
  // A fast run never waits: in a real-time class it would hold a processor.
  if (o.realtime && o.fast) {
    parsed.error = "--realtime has no use with --fast, which never waits";
    return parsed;
  }
  // getopt_long has moved the words, in their order, behind the options.
  for (int i = optind; i < argc; ++i) {
    if (!o.command_tail.empty()) o.command_tail += ' ';
    o.command_tail += argv[i];
  }
  return parsed;
}

OutputTarget SplitOutput(const std::string& output) {
  const std::size_t colon = output.find(':');
  if (colon == std::string::npos) return {output, ""};
  return {output.substr(0, colon), output.substr(colon + 1)};
}

bool SplitGpioTarget(const std::string& where, std::string& chip, unsigned& line) {
  const std::size_t colon = where.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = where.data() + colon + 1;
  const char* end = where.data() + where.size();
  const auto [stop, error] = std::from_chars(first, end, line);
  if (first == end || error != std::errc() || stop != end) return false;
  chip = where.substr(0, colon);
  return true;
}

std::string HelpText() {
  return "Usage: minutemark [OPTION]... [WORD]...\n"
         "Sends the DCF77 time code of the local clock as pulses on an output line:\n"
         "0 for 0.1 s (bit 0) or 0.2 s (bit 1) at the start of seconds 0-58, 3 otherwise,\n"
         "no pulse in second 59. Escape ends it.\n"
         "\n"
         "  WORD             LPT2 or LPT3 (any letter case) choose the port at 278h or\n"
         "                   3BCh; anything else, or nothing, the port at 378h\n"
         "  --output KIND    where the pulses go: parport (default; the kernel's ppdev\n"
         "                   device whose base address matches the port) or none\n"
         "  --device PATH    the ppdev device node to use, e.g. /dev/parport0\n"
         "  --trace FILE     record every port write as a Value Change Dump in FILE\n"
         "  --output serial:DEVICE\n"
         "                   the modem lines of a serial port, e.g. /dev/ttyUSB0:\n"
         "                   DTR follows D0, RTS follows D1\n"
         "  --output gpio:CHIP:LINE\n"
         "                   one GPIO line follows D0, e.g. gpio:gpiochip0:17\n"
         "  --active-low     with gpio: the line is low while D0 is high\n"
         "  --output audio[:PCM]\n"
         "                   DCF77 amplitude marks on a sound card's carrier (an ALSA\n"
         "                   PCM, \"default\" when none is named)\n"
         "  --output wav:FILE\n"
         "                   the same carrier, written to a WAV file\n"
         "  --carrier HZ     the carrier of audio and wav: 77500 (default) is a sine at\n"
         "                   192 kHz; up to 20000, e.g. 15500, it is a square wave at\n"
         "                   48 kHz whose odd harmonic the receiver hears (15500: the\n"
         "                   5th, 77.5 kHz)\n"
         "  --frame KIND     plain (default: entries 0-20 all 0) or standard (also the\n"
         "                   start bit 20, CET/CEST bits 17/18 and the change bit 16)\n"
         "  --start 'YYYY-MM-DD HH:MM:SS'\n"
         "                   start the clock at this local time, running at the real rate\n"
         "  --offset SECONDS shift the clock (fractional, either sign; default 0); each\n"
         "                   pulse begins half a second before the clock's whole second,\n"
         "                   so --offset -0.5 puts them on the system clock's seconds\n"
         "  --fast           never wait: the clock jumps ahead whenever the program would\n"
         "                   wait (for traces and test signals; use with --start, --trace)\n"
         "  --minutes N      end after N whole minutes, just after the minute mark that\n"
         "                   closes the last one (default: run until stopped)\n"
         "  --no-screen      no display and no keys: one line per minute on stdout (also\n"
         "                   when stdout is not a terminal); SIGINT or SIGTERM ends it\n"
         "  --realtime       lock the program in memory and run it in the real-time\n"
         "                   class SCHED_FIFO, so that edges keep time on a busy\n"
         "                   machine (needs root; else a warning and a normal run)\n"
         "  -h, --help       show this text and exit\n"
         "  -V, --version    show the version and exit\n";
}

std::string VersionText() { return "minutemark " MINUTEMARK_VERSION "\n"; }

}  // namespace minutemark
