#include "app/options.h"

#include <getopt.h>

namespace minutemark {
namespace {

enum OptionId { kHelp = 'h', kVersion = 'V', kOutput = 1000, kDevice, kTrace };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"device", required_argument, nullptr, kDevice},
    {"trace", required_argument, nullptr, kTrace},
    {nullptr, 0, nullptr, 0},
};

std::string CheckOutput(const std::string& output) {
  if (output == "parport" || output == "none") return "";
  return "unknown output '" + output + "' (parport, none)";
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
      case ':':
        parsed.error = "option '" + std::string(argv[optind - 1]) + "' needs a value";
        break;
      default:
        parsed.error = "unknown option '" + std::string(argv[optind - 1]) + "'";
        break;
    }
    if (!parsed.error.empty()) return parsed;
  }
  // getopt_long has moved the words, in their order, behind the options.
  for (int i = optind; i < argc; ++i) {
    if (!o.command_tail.empty()) o.command_tail += ' ';
    o.command_tail += argv[i];
  }
  return parsed;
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
         "  -h, --help       show this text and exit\n"
         "  -V, --version    show the version and exit\n";
}

std::string VersionText() { return "minutemark " MINUTEMARK_VERSION "\n"; }

}  // namespace minutemark
