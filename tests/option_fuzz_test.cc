// Random command lines from the program's option table, run for real: every
// one ends (within a time limit) with status 0, 1 or 2, a failure says one
// line on stderr, and no sanitizer has anything to report. The vectors come
// from a seed, printed with every failure; MINUTEMARK_FUZZ_SEED=N replays
// one, MINUTEMARK_FUZZ_SEED=random draws a new one, MINUTEMARK_FUZZ_RUNS=N
// runs more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/linux/system/printable.h"
#include "tests/support/run_binary.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

using testing::BinaryRun;
using testing::RunBinary;

constexpr std::uint64_t kDefaultSeed = 20270102;
constexpr int kDefaultRuns = 300;
constexpr int kAtOnce = 4;
constexpr std::chrono::seconds kLimit{60};  // generous: sanitizer builds on a busy machine

// Values for any option, good and bad: each is tried with options it does
// not belong to as well. DIR is the run's own folder. No real device is
// named, no outage of a minute or more (a known fault of its own), no "--"
// (the options after it would be words), and no --realtime (SCHED_FIFO on a
// shared machine).
const std::vector<std::string> kValues = {"none",
                                          "wav:DIR/a.wav",
                                          "serial:/dev/null",
                                          "gpio:nonexistent:1",
                                          "audio:nonexistent",
                                          "parport",
                                          "bogus",
                                          "wav:",
                                          "DIR/t.vcd",
                                          "/nonexistent/t.vcd",
                                          "dcf77",
                                          "msf",
                                          "wwvb",
                                          "jjy",
                                          "MSF",
                                          "0",
                                          "1",
                                          "-1",
                                          "0.8",
                                          "-0.9",
                                          "1.5",
                                          "0.05",
                                          "2",
                                          "77500",
                                          "15500",
                                          "20000",
                                          "13333",
                                          "99999999999",
                                          "-9223372036854775808",
                                          "9223372036854775807",
                                          "1e9",
                                          "0x10",
                                          "plain",
                                          "standard",
                                          "2024-12-31 23:59:30",
                                          "9999-12-31 23:59:10",
                                          "0001-01-01 00:00:00",
                                          "2016-12-31",
                                          "2024-02-30",
                                          "1972-06-30 23:59:60",
                                          "flip:1,2",
                                          "parity",
                                          "parity:3",
                                          "drop:5",
                                          "drop-mark",
                                          "jitter:10",
                                          "stretch:-50",
                                          "noise:10",
                                          "fade:20",
                                          "outage:5",
                                          "outage:3:off@2",
                                          "flip:99",
                                          "drop:1@1-",
                                          "jitter:@",
                                          "/dev/zero",
                                          "/dev/null",
                                          "/usr/share/zoneinfo/leap-seconds.list",
                                          "DIR",
                                          "LPT2",
                                          "lpt3",
                                          "",
                                          " ",
                                          "-",
                                          "\x1b[2J",
                                          "a\nb",
                                          "\xff\xfe",
                                          std::string(3000, 'x')};

std::string Replaced(std::string value, const std::string& dir) {
  for (std::size_t at; (at = value.find("DIR")) != std::string::npos;) value.replace(at, 3, dir);
  return value;
}

// One to six options, most with a value; then what keeps a run short and
// quiet, last, so that it wins over the same option drawn before.
std::vector<std::string> RandomVector(std::mt19937_64& random, const std::string& dir,
                                      const std::vector<std::string>& names,
                                      const std::string& list) {
  std::vector<std::string> args;
  const int count = static_cast<int>(random() % 6) + 1;
  for (int i = 0; i < count; ++i) {
    const std::string& name = names[random() % names.size()];
    if (name == "--realtime" || name == "--") continue;
    if (random() % 8 == 0) {
      args.push_back(Replaced(kValues[random() % kValues.size()], dir));  // a word
      continue;
    }
    args.push_back(name);
    if (random() % 4 != 0) args.push_back(Replaced(kValues[random() % kValues.size()], dir));
  }
  // A list that holds to the end of 9999, so that no note about it comes
  // before the one line of a failure.
  for (const char* arg : {"--fast", "--no-screen", "--minutes", "1", "--leap-seconds"}) {
    args.push_back(arg);
  }
  args.push_back(list);
  return args;
}

std::string Shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += " '" + Printable(arg, 80) + "'";
  }
  return text;
}

std::uint64_t Seed() {
  const char* asked = std::getenv("MINUTEMARK_FUZZ_SEED");
  if (asked == nullptr || *asked == '\0') return kDefaultSeed;
  if (std::string(asked) == "random") return std::random_device()();
  return std::strtoull(asked, nullptr, 10);
}

TEST(OptionFuzz, EveryRandomCommandLineEndsCleanly) {
  const std::uint64_t seed = Seed();
  const char* runs_asked = std::getenv("MINUTEMARK_FUZZ_RUNS");
  const int runs = runs_asked ? std::atoi(runs_asked) : kDefaultRuns;
  std::printf("option fuzz: seed %llu, %d runs (MINUTEMARK_FUZZ_SEED=%llu replays them)\n",
              static_cast<unsigned long long>(seed), runs, static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  const std::vector<std::string> names = OptionNames();
  TempDir dir;
  const std::string list = dir.Put("leap.list", "#@ 255611289600\n2272060800 10\n");

  for (int first = 0; first < runs; first += kAtOnce) {
    std::vector<std::vector<std::string>> vectors;
    std::vector<std::future<BinaryRun>> running;
    for (int i = first; i < std::min(runs, first + kAtOnce); ++i) {
      const std::string own = dir.path() + "/" + std::to_string(i % kAtOnce);
      std::filesystem::create_directories(own);
      vectors.push_back(RandomVector(random, own, names, list));
      running.push_back(std::async(std::launch::async, [own, args = vectors.back()] {
        return RunBinary(MINUTEMARK_BINARY, args, own + "/out", own + "/err", kLimit);
      }));
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
      const BinaryRun run = running[i].get();
      const std::string what = "seed " + std::to_string(seed) + ", run " +
                               std::to_string(first + i) + ":" + Shown(vectors[i]) +
                               "\nstderr: " + run.err.substr(0, 2000);
      EXPECT_FALSE(run.timed_out) << what;
      EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2)
          << "status " << run.status << ", " << what;
      EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << what;
      EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << what;
      if (run.status == 1 || run.status == 2) {
        EXPECT_TRUE(!run.err.empty() && run.err.find('\n') == run.err.size() - 1)
            << "not one line, " << what;
      }
    }
  }
}

}  // namespace
}  // namespace minutemark
