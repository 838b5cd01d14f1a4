// The command line, parsed into a plain value that main and the tests use.
#pragma once

#include <string>
#include <vector>

namespace minutemark {

struct Options {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  // Where the port writes go: parport, none, serial:DEVICE, gpio:CHIP:LINE,
  // audio[:PCM], wav:FILE.
  std::string output = "parport";
  std::string device;       // a parport device node, instead of the lookup
  std::string trace;        // a VCD file recording every port write
  bool active_low = false;  // the GPIO line low while D0 is set
  int carrier_hz = 77500;   // of the audio and wav outputs
  // The words that are not options, joined by one blank: the command word.
  std::string command_tail;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// An --output value split at its first colon: "audio:hw:0" gives audio and
// hw:0, "none" gives none and nothing.
struct OutputTarget {
  std::string kind;
  std::string where;
};
OutputTarget SplitOutput(const std::string& output);
// gpio's CHIP:LINE, split at the last colon; false unless both are there
// and LINE is a decimal number.
bool SplitGpioTarget(const std::string& where, std::string& chip, unsigned& line);

// args[0] is the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
std::string VersionText();

}  // namespace minutemark
