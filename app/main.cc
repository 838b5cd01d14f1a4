// minutemark: the DCF77 time code of the local clock on an output line.
#include <time.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/port_setup.h"
#include "control/start_up.h"
#include "machine/command_word.h"
#include "machine/linux/linux_machine.h"
#include "machine/linux/program_clock.h"
#include "machine/linux/signals.h"
#include "machine/linux/terminal.h"

namespace {

using namespace minutemark;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

void PrintError(const char* what) { std::fprintf(stderr, "minutemark: %s\n", what); }

int Transmit(const Options& options) {
  tzset();
  SystemClock clock;
  const TextView tail(options.command_tail.data(), options.command_tail.size());
  const std::uint16_t address = OutputPortFor(CommandWordOf(tail));

  // The output is opened before the terminal, so that a setup error is a
  // plain line on a terminal left as it was.
  std::unique_ptr<PortOutput> port;
  try {
    port = OpenPortOutput(options, address, clock.NowMicros());
  } catch (const std::exception& e) {  // SetupError, std::system_error from the device
    PrintError(e.what());
    return kFailed;
  }

  // Everything inside is destroyed, the terminal restored first, before an
  // error is printed.
  try {
    SignalHandlers signals;
    Terminal terminal;
    LinuxMachine machine(clock, terminal, *port, options.command_tail);
    return machine.Run();
  } catch (const std::exception& e) {
    PrintError(e.what());
  } catch (...) {
    PrintError("unexpected failure");
  }
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "minutemark: %s (try --help)\n", parsed.error.c_str());
    return kBadUsage;
  }
  switch (parsed.options.action) {
    case Options::Action::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case Options::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case Options::Action::kRun:
      break;
  }
  return Transmit(parsed.options);
}
