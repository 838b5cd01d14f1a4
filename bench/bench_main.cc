// minutemark_bench: how closely the program's edges follow their clock ticks,
// and what that costs in CPU and memory, beside the busy loop of a machine
// that cannot wait. Runs the real Linux machine and core, with no terminal and
// a port that records its writes.
#include <errno.h>
#include <getopt.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/one_run.h"
#include "bench/report.h"
#include "bench/stand_ins.h"

namespace {

using namespace minutemark::bench;

// Exit status for a bad command line, apart from the 1 of a failed run or an unwritable file.
constexpr int kBadUsage = 2;

struct BenchOptions {
  int seconds = 70;
  bool realtime = false;
  bool baseline = true;
  bool align = true;
  std::string label = "run";
  std::string edges;  // a CSV file of every edge, when named
};

const char kHelp[] =
    "Usage: minutemark_bench [OPTION]...\n"
    "Runs minutemark on this machine with a recording port and no terminal, then\n"
    "the same with a key poll that never waits (the busy baseline), and prints\n"
    "edge errors, pulse lengths, CPU share and peak memory of each.\n"
    "\n"
    "  --seconds N    length of each run (default 70)\n"
    "  --realtime     lock memory and ask for SCHED_FIFO, as minutemark --realtime\n"
    "  --label TEXT   name of the conditions, printed with the figures (default run)\n"
    "  --no-baseline  skip the busy baseline\n"
    "  --edges FILE   also write every edge with its tick and error to FILE (CSV)\n"
    "  --no-align     start at once instead of at second 58, where the search for\n"
    "                 second 59 ends within a second and the pulses begin\n"
    "  -h, --help     show this text and exit\n";

// False means that the complaint is already on stderr, so the caller has only to exit. With --help
// this does not return: it prints the text and ends the process with 0.
bool Parse(int argc, char** argv, BenchOptions& o) {
  // Numbers from 1000 up lie beyond any character code, so they cannot collide with 'h' or with
  // the '?' that getopt_long returns for an error.
  enum { kSeconds = 1000, kRealtime, kLabel, kNoBaseline, kNoAlign, kEdges };
  static const option kLong[] = {
      {"seconds", required_argument, nullptr, kSeconds},
      {"realtime", no_argument, nullptr, kRealtime},
      {"label", required_argument, nullptr, kLabel},
      {"no-baseline", no_argument, nullptr, kNoBaseline},
      {"no-align", no_argument, nullptr, kNoAlign},
      {"edges", required_argument, nullptr, kEdges},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  // Silences getopt_long's own messages; the default case below prints one instead.
  opterr = 0;
  int id;
  while ((id = getopt_long(argc, argv, "h", kLong, nullptr)) != -1) {
    switch (id) {
      case kSeconds: {
        char* end = nullptr;
        const long n = std::strtol(optarg, &end, 10);
        // "70s" fails because end stops at the s. A number too large for long comes back from
        // strtol as the nearest limit, which the range test refuses too, so the cast to int below
        // loses nothing.
        if (*optarg == '\0' || *end != '\0' || n < 5 || n > 86400) {
          std::fprintf(stderr, "minutemark_bench: --seconds wants 5 to 86400, not '%s'\n", optarg);
          return false;
        }
        o.seconds = static_cast<int>(n);
        break;
      }
      case kRealtime:
        o.realtime = true;
        break;
      case kLabel:
        o.label = optarg;
        break;
      case kNoBaseline:
        o.baseline = false;
        break;
      case kNoAlign:
        o.align = false;
        break;
      case kEdges:
        o.edges = optarg;
        break;
      case 'h':
        std::fputs(kHelp, stdout);
        std::exit(0);
      default:
        std::fprintf(stderr, "minutemark_bench: bad option '%s' (try --help)\n", argv[optind - 1]);
        return false;
    }
  }
  // Words that are not options are left from optind on, and this program takes none.
  if (optind < argc) {
    std::fprintf(stderr, "minutemark_bench: unexpected '%s' (try --help)\n", argv[optind]);
    return false;
  }
  return true;
}

// Sleeps until the next whole second 58 of the clock (zones are whole minutes
// apart from UTC, so local and universal second 58 coincide).
void SleepUntilSecond58() {
  constexpr std::int64_t kMinute = 60'000'000;
  constexpr std::int64_t kAt = 58'000'000;
  // Started at 57.9 s, the shifted reading is 58.1 s, already past the mark, so the wait runs to
  // the next minute instead of a mere tenth of a second.
  const std::int64_t now = SystemMicros() + 200'000;  // not a start already under way
  // Unix time counts no leap seconds, so the remainder is the place within the minute. From a
  // shifted 12 s the target is 58 s of the same minute; from 59 s it lies a minute later.
  std::int64_t target = now - now % kMinute + kAt;
  if (target < now) target += kMinute;
  const timespec at{static_cast<time_t>(target / 1'000'000),
                    static_cast<long>(target % 1'000'000 * 1000)};
  // The deadline is absolute, so a sleep cut short by a signal resumes towards the same target
  // without drifting.
  while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

// Aligns before each run, so program and baseline start at the same point of a minute and their
// figures compare. The figures are overwritten even on failure, since they carry the reason
// printed here.
bool Measure(const BenchOptions& o, Mode mode, RunFigures& figures) {
  if (o.align) SleepUntilSecond58();
  figures = RunOnce({mode, o.seconds, o.realtime});
  if (!figures.ok) {
    std::fprintf(stderr, "minutemark_bench: %s run: %s\n",
                 mode == Mode::kProgram ? "program" : "baseline", figures.failure.c_str());
  }
  return figures.ok;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!Parse(argc, argv, options)) return kBadUsage;
  // Loads the zone from TZ before the runs, because localtime_r is not required to do so itself.
  tzset();
  Report report;
  report.label = options.label;
  report.seconds = options.seconds;
  report.realtime = options.realtime;
  report.has_baseline = options.baseline;
  if (!Measure(options, Mode::kProgram, report.program)) return 1;
  // Both runs must succeed before anything is printed: a failed baseline also discards the
  // program's finished figures. With --no-baseline the second run is skipped and report.baseline
  // keeps its defaults.
  if (options.baseline && !Measure(options, Mode::kBaseline, report.baseline)) return 1;
  PrintTable(stdout, report);
  PrintMachineLine(stdout, report);
  if (!options.edges.empty()) {
    // Opened only after the table is out, so a bad path costs the CSV and the exit status but not
    // the measured figures.
    std::FILE* file = std::fopen(options.edges.c_str(), "w");
    if (file == nullptr) {
      std::fprintf(stderr, "minutemark_bench: %s: %s\n", options.edges.c_str(),
                   std::strerror(errno));
      return 1;
    }
    PrintEdges(file, report);
    // Buffered data may reach the disk only at the close, so a full disk can first show up here.
    if (std::fclose(file) != 0) {
      std::fprintf(stderr, "minutemark_bench: %s: %s\n", options.edges.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
