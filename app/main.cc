// minutemark: the DCF77 time code of the local clock on an output line.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/decode_command.h"
#include "app/leap_seconds.h"
#include "app/options.h"
#include "app/port_setup.h"
#include "app/run_faults.h"
#include "app/run_plot.h"
#include "control/start_up.h"
#include "machine/command_word.h"
#include "machine/linux/clock_health.h"
#include "machine/linux/leap_step_clock.h"
#include "machine/linux/linux_machine.h"
#include "machine/linux/log_console.h"
#include "machine/linux/ports/output_listing.h"
#include "machine/linux/program_clock.h"
#include "machine/linux/realtime.h"
#include "machine/linux/signals.h"
#include "machine/linux/terminal.h"
#include "machine/linux/terminal_probe.h"
#include "machine/linux/time_control_clocks.h"

namespace {

using namespace minutemark;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

void PrintError(const char* what) { std::fprintf(stderr, "minutemark: %s\n", what); }

// A standard descriptor that the caller left closed would go to the next
// file opened, the trace, and log lines and errors would land in it. Each
// closed one is opened on /dev/null instead, before anything else is opened;
// false, said on stderr if it is open, when that cannot be done.
bool OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so `fd` itself.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) == fd) continue;
    const std::string reason = std::strerror(errno);
    PrintError(("cannot open /dev/null for a closed standard stream: " + reason).c_str());
    return false;
  }
  return true;
}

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
  settings.code = options.code;
  settings.dut1_tenths = options.dut1_tenths;
  return settings;
}

// Whether the run shows the screen. Settled before anything is opened, and
// without touching the terminal, so that a terminal that cannot be driven
// ends the program before it creates (or empties) a trace file. Throws with
// the line to print.
bool ShowsScreen(const Options& options) {
  if (options.no_screen || !isatty(STDOUT_FILENO)) return false;
  const TerminalFit fit = ProbeTerminal();
  if (!fit.full_screen) PrintError(fit.why_not.c_str());
  return fit.full_screen;
}

int Transmit(const Options& options) {
  tzset();
  // A trace into a pipe whose reader has gone then fails with EPIPE, an
  // error like a full disk, instead of killing the program with the
  // terminal left in its modes.
  std::signal(SIGPIPE, SIG_IGN);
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

  RunFaults faults(options, clock);
  settings.minute_filter = faults.minute_filter();
  const std::unique_ptr<PlotRecorder> plot =
      RunPlot(options, clock, faults, settings.minute_filter);

  // The output is opened before the terminal is set up, so that a setup
  // error is a plain line on a terminal left as it was.
  bool screen = false;
  std::unique_ptr<PortOutput> port;
  try {
    screen = ShowsScreen(options);
    if (plot) CheckPlotPath(options.plot);
    port = OpenPortOutput(options, address, clock, {}, faults.sample_filter());
  } catch (const std::exception& e) {  // SetupError, std::system_error from the device
    PrintError(e.what());
    return kFailed;
  }

  // Said before the screen takes the terminal, so that it stays readable.
  const ClockHealth health({options.start_micros.has_value(), options.fast, options.offset_micros});
  if (const std::string warning = health.Warning(); !warning.empty()) PrintError(warning.c_str());
  const StatusNote note = [&health, &faults] { return faults.Note() + health.Text(); };

  // Everything inside is destroyed, the terminal restored first, before an
  // error is printed.
  int status = kFailed;
  try {
    SignalHandlers signals;
    std::unique_ptr<Console> console;
    if (screen) {
      console = std::make_unique<Terminal>(note);
    } else {
      const TextView label =
          options.code == TimeCode::kDcf77 ? TextView() : TraitsOf(options.code).label;
      console = std::make_unique<LogConsole>(stdout, stderr, clock, note,
                                             std::string(label.data(), label.size()));
    }
    LinuxMachine machine(clock, *console, *port, options.command_tail, std::move(settings));
    status = machine.Run();
  } catch (const std::exception& e) {
    PrintError(e.what());
  } catch (...) {
    PrintError("unexpected failure");
  }
  return FinishPlot(plot.get(), status);
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardStreams()) return kFailed;
  if (argc >= 2 && std::string(argv[1]) == "decode") {
    return RunDecodeCommand(std::vector<std::string>(argv + 2, argv + argc), stdout, stderr);
  }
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
    case Options::Action::kListOutputs: {
      SystemDeviceSurvey survey;
      std::fputs(OutputListing({"", survey}).c_str(), stdout);
      return 0;
    }
    case Options::Action::kRun:
      break;
  }
  return Transmit(parsed.options);
}
