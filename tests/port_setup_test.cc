/*
 * Opens outputs through OpenPortOutput with the outside world replaced: a temporary /proc, a fake
 * for the system calls and a FastClock. An empty device option sends the call through the lookup
 * by address, a given path goes straight to opening, and a trace path adds a recording of what is
 * written. Failures surface as SetupError, whose text is the line these tests compare.
 */
#include "app/port_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/linux/time_control_clocks.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

class PortSetupTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture with one port, parport0 at 888 (378h). environment_ holds just
  // a pointer to calls_, so a test can change fail_on or read the log after the environment is set
  // up.
  PortSetupTest() {
    proc_.Put("sys/dev/parport/parport0/base-addr", "888\t1912\n");
    environment_.proc_root = proc_.path();
    environment_.system_calls = &calls_;
  }

  // The one line of the SetupError that opening throws, or "" when it opens.
  std::string SetupFailure(const Options& options, std::uint16_t address = 0x378) {
    try {
      OpenPortOutput(options, address, clock_, environment_);
    } catch (const SetupError& e) {
      return e.what();
    }
    return "";
  }

  static Options Parport(const std::string& device = "") {
    Options o;
    o.device = device;
    return o;
  }

  FastClock clock_{0};
  TempDir proc_;
  TempDir files_;
  FakeSystemCalls calls_;
  PortEnvironment environment_;
};

TEST_F(PortSetupTest, TheLookedUpPortIsOpenedClaimedAndReleased) {
  {
    auto output = OpenPortOutput(Parport(), 0x378, clock_, environment_);
    output->Write(0x378, 0, 0);
  }
  EXPECT_EQ(calls_.log,
            (std::vector<std::string>{"open /dev/parport0", "PPEXCL 7", "PPCLAIM 7",
                                      "PPDATADIR 7 0", "PPWDATA 7 0", "PPRELEASE 7", "close 7"}));
}

TEST_F(PortSetupTest, ADeviceOptionSkipsTheLookup) {
  // A lookup under this missing directory would throw, so getting as far as the open proves that
  // it was skipped.
  environment_.proc_root = proc_.path() + "/nowhere";
  OpenPortOutput(Parport("/dev/parport3"), 0x278, clock_, environment_);
  EXPECT_EQ(calls_.log.front(), "open /dev/parport3");
}

TEST_F(PortSetupTest, EachFailureIsOneLineWithTheDeviceTheReasonAndTheWayOut) {
  struct Case {
    std::string device;  // --device, or "" for the lookup of 378h
    std::string fail_on;
    int error;
    std::string start;   // the line begins so
    std::string advice;  // and holds this
  };
  // ENXIO appears twice because the advice depends on the step as well as the errno. The empty
  // advice in the last row is found in any string, so that row checks the rest of the line.
  const Case cases[] = {
      {"", "open", ENOENT, "cannot open /dev/parport0 (the port at 378h): ", "modprobe ppdev"},
      {"", "open", EACCES, "cannot open /dev/parport0 (the port at 378h): ", "adduser $USER lp"},
      {"/dev/parport1", "open", ENXIO, "cannot open /dev/parport1: ", "no port behind"},
      {"", "PPCLAIM", ENXIO, "cannot claim /dev/parport0 (the port at 378h): ", "modprobe -r lp"},
      {"/dev/null", "PPEXCL", ENOTTY, "cannot claim /dev/null: ", "not a ppdev"},
      {"/dev/parport0", "PPCLAIM", EINTR, "cannot claim /dev/parport0: ", ""},
  };
  for (const Case& c : cases) {
    calls_.fail_on = c.fail_on;
    calls_.fail_errno = c.error;
    const std::string line = SetupFailure(Parport(c.device));
    EXPECT_EQ(line.rfind(c.start + std::strerror(c.error), 0), 0u) << line;
    EXPECT_NE(line.find(c.advice), std::string::npos) << line;
    EXPECT_NE(line.find("--device PATH"), std::string::npos) << line;
    EXPECT_NE(line.find("--output none"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST_F(PortSetupTest, NoPortAtTheAddressNamesTheAddressAndWhatThereIs) {
  EXPECT_EQ(SetupFailure(Parport(), 0x3BC),
            "no parallel port at 3BCh: the kernel lists parport0 at 378h; name the device with"
            " --device PATH, or run without a port: --output none");
  EXPECT_TRUE(calls_.log.empty());
}

TEST_F(PortSetupTest, TheTraceRecordsAnyOutputAndIsMadeOnlyOnceThePortIsClaimed) {
  const std::string trace = files_.path() + "/trace.vcd";
  Options none;
  none.output = "none";
  none.trace = trace;
  // A write 1 ms after the output was opened.
  const auto write_later = [this](const Options& options) {
    // The output and its clock end with this call, the output first, so the trace is read after
    // its writer is gone.
    FastClock clock(0);
    auto output = OpenPortOutput(options, 0x378, clock, environment_);
    clock.WaitUntil(1'000, -1);
    output->Write(0x378, 0, clock.NowMicros());
  };
  write_later(none);
  EXPECT_NE(ReadFile(trace).find("#1000\n0a\n0b\n1p\n"), std::string::npos);

  Options parport = Parport();
  parport.trace = trace;
  write_later(parport);
  EXPECT_NE(ReadFile(trace).find("#1000\n0a\n0b\n1p\n"), std::string::npos);
  // The run without a port made no system calls, so entries 0 to 3 are the four opening calls and
  // the write comes fifth.
  EXPECT_EQ(calls_.log[4], "PPWDATA 7 0");

  // Without this the file from the earlier runs would still exist and hide whether the failed
  // claim created one.
  std::filesystem::remove(trace);
  calls_.fail_on = "PPCLAIM";
  calls_.fail_errno = ENXIO;
  EXPECT_NE(SetupFailure(parport), "");
  EXPECT_FALSE(std::filesystem::exists(trace));
}

TEST_F(PortSetupTest, ATraceThatCannotBeCreatedNamesThePath) {
  Options o;
  o.output = "none";
  o.trace = files_.path() + "/no/such/dir/t.vcd";
  EXPECT_EQ(SetupFailure(o), "cannot create trace file " + o.trace + ": No such file or directory");
}

}  // namespace
}  // namespace minutemark
