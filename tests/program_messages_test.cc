// What the real program says where a user sees it: on a stdout that cannot
// be written, and in the logs of the run's last minutes at the end of 9999.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

using testing::FileText;
using testing::RunBinary;

constexpr std::chrono::seconds kLimit{60};

// --help and --version into a full disk: status 1 and one line, as the GNU
// tools have it, not a silent success.
TEST(ProgramMessages, PrintingToAFullStdoutFailsWithOneLine) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    const auto run =
        RunBinary(MINUTEMARK_BINARY, {option}, "/dev/full", dir.path() + "/err", kLimit);
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err, "minutemark: cannot write to standard output: No space left on device\n")
        << option;
  }
}

// The frames sent in the last minutes before 10000-01-01 may name that year:
// each code's log says 10000, never 0000.
TEST(ProgramMessages, LogsNameTheYear10000WithAllItsDigits) {
  TempDir dir;
  const std::string list = dir.Put("leap.list", "#@ 255611203200\n2272060800 10\n");
  for (const char* code : {"dcf77", "msf", "wwvb", "jjy"}) {
    const auto run = RunBinary(MINUTEMARK_BINARY,
                               {"--code", code, "--start", "9999-12-31 23:58:30", "--fast",
                                "--no-screen", "--output", "none", "--leap-seconds", list},
                               dir.path() + "/log", dir.path() + "/err", kLimit);
    EXPECT_EQ(run.status, 1) << code << ": " << run.err;
    const std::string log = FileText(dir.path() + "/log");
    // In the zone each code sends: WWVB names its UTC minutes, 7 h ahead of
    // the Denver time --start is read in.
    EXPECT_NE(log.find("10000-01-01 "), std::string::npos) << code << ":\n" << log;
    EXPECT_EQ(log.find(" 0000-"), std::string::npos) << code << ":\n" << log;
  }
}

}  // namespace
}  // namespace minutemark
