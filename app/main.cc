// minutemark: the DCF77 time code of the local clock on an output line.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/leap_seconds.h"
#include "app/options.h"
#include "app/port_setup.h"
#include "control/start_up.h"
#include "machine/command_word.h"
#include "machine/linux/leap_step_clock.h"
#include "machine/linux/linux_machine.h"
#include "machine/linux/log_console.h"
#include "machine/linux/program_clock.h"
#include "machine/linux/realtime.h"
#include "machine/linux/signals.h"
#include "machine/linux/terminal.h"
#include "machine/linux/time_control_clocks.h"

namespace {

using namespace minutemark;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

void PrintError(const char* what) { std::fprintf(stderr, "minutemark: %s\n", what); }

std::int64_t StartOf(const Options& options, std::int64_t now) {
  return options.start_micros.value_or(now) + options.offset_micros;
}

// The clock the program reads: the system's shifted by --start and --offset,
// or, with --fast, one that jumps ahead instead of waiting; either counts
// every second. The system's own repeats a leap second's 23:59:59.
std::unique_ptr<ProgramClock> MakeProgramClock(const Options& options, ProgramClock& system,
                                               const std::vector<std::int64_t>& leap_seconds) {
  const std::int64_t now = system.NowMicros();
  const std::int64_t start = StartOf(options, now);
  if (options.fast) return std::make_unique<FastClock>(start);
  if (!options.start_micros && options.offset_micros == 0) {
    return std::make_unique<LeapStepClock>(system, leap_seconds);
  }
  return std::make_unique<ShiftedClock>(system, start - now);
}

RunSettings SettingsOf(const Options& options) {
  RunSettings settings;
  settings.frame_kind = options.frame_kind;
  settings.minutes = options.minutes;
  return settings;
}

int Transmit(const Options& options) {
  tzset();
  if (options.realtime) {
    const std::string refused = EnterRealtime();
    if (!refused.empty()) PrintError(refused.c_str());
  }
  SystemClock system_clock;
  RunSettings settings = SettingsOf(options);
  std::vector<std::string> notes;
  settings.leap_seconds = LeapSecondsOfRun(options.leap_seconds, options.leap_second_days,
                                           StartOf(options, system_clock.NowMicros()), notes);
  for (const std::string& note : notes) PrintError(note.c_str());
  const std::unique_ptr<ProgramClock> program_clock =
      MakeProgramClock(options, system_clock, settings.leap_seconds);
  ProgramClock& clock = *program_clock;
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
    std::unique_ptr<Console> console;
    if (options.no_screen || !isatty(STDOUT_FILENO)) {
      console = std::make_unique<LogConsole>(stdout, clock);
    } else {
      console = std::make_unique<Terminal>();
    }
    LinuxMachine machine(clock, *console, *port, options.command_tail, std::move(settings));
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
