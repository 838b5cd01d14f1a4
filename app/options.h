// The command line, parsed into a plain value that main and the tests use.
#pragma once

#include <string>
#include <vector>

namespace minutemark {

struct Options {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  std::string output = "parport";  // where the port writes go: parport, none
  std::string device;              // a parport device node, instead of the lookup
  std::string trace;               // a VCD file recording every port write
  // The words that are not options, joined by one blank: the command word.
  std::string command_tail;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// args[0] is the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
std::string VersionText();

}  // namespace minutemark
