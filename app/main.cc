// minutemark: the DCF77 time code of the local clock on an output line.
#include <fcntl.h>
#include <sys/stat.h>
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

#include "app/completion_words.h"
#include "app/decode_command.h"
#include "app/leap_seconds.h"
#include "app/options.h"
#include "app/port_setup.h"
#include "app/run_faults.h"
#include "app/run_plot.h"
#include "control/start_up.h"
#include "machine/command_word.h"
#include "platform/linux/clock_health.h"
#include "platform/linux/leap_step_clock.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/log_console.h"
#include "platform/linux/paced_console.h"
#include "platform/linux/ports/output_listing.h"
#include "platform/linux/program_clock.h"
#include "platform/linux/realtime.h"
#include "platform/linux/run_progress.h"
#include "platform/linux/signals.h"
#include "platform/linux/system/printable.h"
#include "platform/linux/system/system_calls.h"
#include "platform/linux/terminal.h"
#include "platform/linux/terminal_probe.h"
#include "platform/linux/time_control_clocks.h"

namespace {

using namespace minutemark;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Messages quote what came from outside (arguments, file names, lines of a
// file): whatever it holds, the message stays one printable line of bounded
// length, and nothing in it drives the terminal.
constexpr std::size_t kMostMessageBytes = 600;

void PrintError(const std::string& what) {
  std::fprintf(stderr, "minutemark: %s\n", Printable(what, kMostMessageBytes).c_str());
}

// A line that is no error: left out with --quiet.
void PrintNotice(const Options& options, const std::string& what) {
  if (!options.quiet) PrintError(what);
}

// A standard descriptor that the caller left closed would go to the next
// file opened, the trace, and log lines and errors would land in it. Each
// closed one is opened on /dev/null instead, before anything else is opened;
// false, said on stderr if it is open, when that cannot be done.
bool OpenClosedStandardStreams() {
  SystemCalls& calls = RealSystemCalls();
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (calls.Fcntl(fd, F_GETFD, 0) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so `fd` itself.
    if (calls.Open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) == fd) continue;
    const std::string reason = std::strerror(errno);
    PrintError("cannot open /dev/null for a closed standard stream: " + reason);
    return false;
  }
  return true;
}

// Puts `text` on stdout, as --help and --version do; a write that fails (a
// full disk, /dev/full, a closed pipe) is one line and status 1, as the
// GNU tools have it, rather than a silent success.
int PrintOut(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0) return 0;
  const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
  PrintError("cannot write to standard output: " + reason);
  return kFailed;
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
  settings.dut1_given = options.dut1_given;
  settings.phase = SendsPhase(options);
  settings.phase_played = PlaysPhase(options);
  settings.zone_name = options.zone.name;
  settings.zone_notice = ZoneNotice(options.zone, TraitsOf(options.code));
  return settings;
}

// Whether the run shows the screen. Settled before anything is opened, and
// without touching the terminal, so that a terminal that cannot be driven
// ends the program before it creates (or empties) a trace file. Throws with
// the line to print.
bool ShowsScreen(const Options& options) {
  if (options.no_screen || !isatty(STDOUT_FILENO)) return false;
  const TerminalFit fit = ProbeTerminal();
  if (!fit.full_screen) PrintNotice(options, fit.why_not);
  return fit.full_screen;
}

// Whether standard output and standard error are the same terminal.
bool OutputsShareATerminal() {
  struct stat out = {};
  struct stat err = {};
  return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO) && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

// Where a fast run of known length shows its progress: for a person at the
// terminal of standard error, on a line of its own there, or on a row of the
// screen when the screen is on that terminal. A log written to it scrolls
// too fast for a line beside it and shows the date itself: nowhere then.
enum class ProgressPlace { kNowhere, kLine, kScreen };

ProgressPlace ProgressPlaceOf(const Options& options, bool screen) {
  if (!options.fast || options.minutes == 0 || !isatty(STDERR_FILENO)) {
    return ProgressPlace::kNowhere;
  }
  if (!OutputsShareATerminal()) return ProgressPlace::kLine;
  if (screen) return ProgressPlace::kScreen;
  return options.quiet ? ProgressPlace::kLine : ProgressPlace::kNowhere;
}

int Transmit(const Options& options) {
  tzset();  // the zone that ParseOptions applied
  // A trace into a pipe whose reader has gone then fails with EPIPE, an
  // error like a full disk, instead of killing the program with the
  // terminal left in its modes.
  std::signal(SIGPIPE, SIG_IGN);
  if (options.realtime) {
    const std::string refused = EnterRealtime();
    if (!refused.empty()) PrintNotice(options, refused);
  }
  SystemClock system_clock;
  RunSettings settings = SettingsOf(options);
  std::vector<std::string> notes;
  const TextView code = TraitsOf(options.code).label;
  settings.leap_seconds = LeapSecondsOfRun(options.leap_seconds, options.leap_second_days,
                                           StartOf(options, system_clock.NowMicros()),
                                           std::string_view(code.data(), code.size()), notes);
  for (const std::string& note : notes) PrintNotice(options, note);
  if (const std::string refused = CheckDut1AcrossLeapSeconds(
          options, settings.leap_seconds, StartOf(options, system_clock.NowMicros()));
      !refused.empty()) {
    PrintError(refused);
    return kBadUsage;
  }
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
  // What the trace says of its file during the run: on stderr at once
  // without a screen; with one, on the note row, and on stderr once the
  // terminal is restored.
  std::vector<std::string> notices;
  const TraceNotice notice = [&screen, &notices](const std::string& line) {
    if (screen) {
      notices.push_back(line);
    } else {
      PrintError(line);
    }
  };
  std::unique_ptr<PortOutput> port;
  try {
    screen = ShowsScreen(options);
    if (plot) CheckPlotPath(options.plot);
    port = OpenPortOutput(options, address, clock, {}, faults.sample_filter(), notice);
  } catch (const std::exception& e) {  // SetupError, std::system_error from the device
    PrintError(e.what());
    return kFailed;
  }

  // Said before the screen takes the terminal, so that it stays readable.
  if (!settings.zone_notice.empty()) PrintNotice(options, settings.zone_notice);
  const ClockHealth health({options.start_micros.has_value(), options.fast, options.offset_micros});
  if (const std::string warning = health.Warning(); !warning.empty()) {
    PrintNotice(options, warning);
  }
  const ProgressPlace progress_place = ProgressPlaceOf(options, screen);
  RunProgress progress(clock, options.minutes);
  if (progress_place == ProgressPlace::kScreen) progress.RenewEveryTime();
  const StatusNote note = [&health, &faults, &notices] {
    return (notices.empty() ? "" : notices.back() + "; ") + faults.Note() + health.Text();
  };

  // Everything inside is destroyed, the terminal restored first, before an
  // error is printed.
  int status = kFailed;
  try {
    SignalHandlers signals;
    std::unique_ptr<Console> console;
    if (screen) {
      MarkedSeconds impaired;
      if (!options.impairments.empty()) impaired = [&faults] { return faults.ImpairedSeconds(); };
      StatusNote progress_row;
      if (progress_place == ProgressPlace::kScreen) {
        progress_row = [&progress] {
          progress.Update();
          return progress.text();
        };
      }
      console =
          std::make_unique<Terminal>(note, SecondsOf(options.code).legend, impaired, progress_row);
    } else if (options.quiet) {
      console = std::make_unique<SilentConsole>();
    } else {
      console = std::make_unique<LogConsole>(stdout, stderr, note, options.fast);
    }
    // A fast run draws a few screens a second, not every change.
    std::unique_ptr<PacedConsole> paced;
    if (screen && options.fast) paced = std::make_unique<PacedConsole>(*console);
    Console* shown = paced ? paced.get() : console.get();
    std::unique_ptr<ProgressLine> progress_line;
    if (progress_place == ProgressPlace::kLine) {
      progress_line = std::make_unique<ProgressLine>(*shown, progress, stderr);
      shown = progress_line.get();
    }
    // And looks at the keyboard a thousand times a second, not at every wait.
    std::unique_ptr<PacedKeyClock> paced_keys;
    if (screen && options.fast) paced_keys = std::make_unique<PacedKeyClock>(clock);
    ProgramClock& machine_clock = paced_keys ? *paced_keys : clock;
    LinuxMachine machine(machine_clock, *shown, *port, options.command_tail, std::move(settings));
    const FlushAtEnd last_screen(paced.get());
    status = machine.Run();
  } catch (const std::exception& e) {
    PrintError(e.what());
  } catch (...) {
    PrintError("unexpected failure");
  }
  status = FinishPlot(plot.get(), status);
  for (const std::string& line : notices) PrintError(line);
  // A signal such as SIGQUIT or SIGUSR1 ended the run: with the terminal
  // restored and the files closed whole, the program dies of it, as the
  // shell that sent it expects.
  if (const int signal = FatalSignal(); signal != 0) {
    port.reset();
    DieBy(signal);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardStreams()) return kFailed;
  if (argc >= 2 && std::string(argv[1]) == "decode") {
    return RunDecodeCommand(std::vector<std::string>(argv + 2, argv + argc), stdout, stderr);
  }
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv, argv + argc));
  if (!parsed.error.empty()) {
    PrintError(parsed.error + (parsed.try_help ? " (try --help)" : ""));
    return kBadUsage;
  }
  switch (parsed.options.action) {
    case Options::Action::kHelp:
      return PrintOut(HelpText());
    case Options::Action::kVersion:
      return PrintOut(VersionText());
    case Options::Action::kListOutputs: {
      SystemDeviceSurvey survey;
      return PrintOut(ListOutputs({"", survey}));
    }
    case Options::Action::kListWords:
      return PrintOut(CompletionWords(parsed.options.word_list).value_or(""));
    case Options::Action::kRun:
      break;
  }
  for (const std::string& note : parsed.notes) PrintNotice(parsed.options, note);
  return Transmit(parsed.options);
}
