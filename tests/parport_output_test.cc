/*
 * Drives ParportOutput against a fake that logs each system call as text, so the tests compare
 * whole call sequences. The constructor opens and claims the port, Write sets the data lines, and
 * the destructor releases and closes. Setting fail_on and fail_errno makes the named call fail;
 * where they are set decides whether opening or writing breaks.
 */
#include "platform/linux/ports/parport_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/support/fake_system_calls.h"

namespace minutemark {
namespace {

using Log = std::vector<std::string>;

TEST(ParportOutput, ClaimsOnceWritesEachValueAndReleasesAtTheEnd) {
  FakeSystemCalls calls;
  {
    ParportOutput port(calls, "/dev/parport0");
    // The order matters: ppdev applies the exclusive flag when the port is claimed, so PPEXCL has
    // to precede PPCLAIM. Direction 0 turns the data lines to output.
    EXPECT_EQ(calls.log, (Log{"open /dev/parport0", "PPEXCL 7", "PPCLAIM 7", "PPDATADIR 7 0"}));
    calls.log.clear();
    port.Write(0x378, 0, 1'000);
    port.Write(0x378, 3, 101'000);
    // 0xA5 is logged in decimal, 165; the address and the time leave no mark in the log.
    port.Write(0x378, 0xA5, 1'000'000);
    EXPECT_EQ(calls.log, (Log{"PPWDATA 7 0", "PPWDATA 7 3", "PPWDATA 7 165"}));
    calls.log.clear();
  }
  EXPECT_EQ(calls.log, (Log{"PPRELEASE 7", "close 7"}));
}

// Runs the constructor with one call failing; gives the error it threw.
std::optional<ParportError> OpenFailing(FakeSystemCalls& calls, const std::string& call,
                                        int error) {
  calls.fail_on = call;
  calls.fail_errno = error;
  try {
    ParportOutput port(calls, "/dev/parport1");
  } catch (const ParportError& e) {
    return e;
  }
  return std::nullopt;
}

TEST(ParportOutput, AFailedOpenOrClaimThrowsTheStepAndErrnoAndLeavesNothingOpen) {
  struct Case {
    std::string call;
    int error;
    ParportError::Step step;
    Log log;
  };
  // The failing call is itself logged, and what follows it is the cleanup: PPRELEASE appears just
  // in the row where the claim had succeeded, close wherever the open had.
  const Case cases[] = {
      {"open", EACCES, ParportError::Step::kOpen, {"open /dev/parport1"}},
      {"PPEXCL", ENOTTY, ParportError::Step::kClaim, {"open /dev/parport1", "PPEXCL 7", "close 7"}},
      {"PPCLAIM",
       ENXIO,
       ParportError::Step::kClaim,
       {"open /dev/parport1", "PPEXCL 7", "PPCLAIM 7", "close 7"}},
      {"PPDATADIR",
       EIO,
       ParportError::Step::kClaim,
       {"open /dev/parport1", "PPEXCL 7", "PPCLAIM 7", "PPDATADIR 7 0", "PPRELEASE 7", "close 7"}},
  };
  for (const Case& c : cases) {
    FakeSystemCalls calls;
    const std::optional<ParportError> e = OpenFailing(calls, c.call, c.error);
    ASSERT_TRUE(e.has_value()) << c.call;
    EXPECT_EQ(e->step(), c.step) << c.call;
    EXPECT_EQ(e->code().value(), c.error) << c.call;
    EXPECT_NE(std::string(e->what()).find("/dev/parport1"), std::string::npos) << e->what();
    EXPECT_EQ(calls.log, c.log) << c.call;
  }
}

TEST(ParportOutput, AFailedWriteThrowsAndTheDestructorStillReleases) {
  FakeSystemCalls calls;
  {
    ParportOutput port(calls, "/dev/parport0");
    // Set after construction, so that the port is already claimed when the write fails.
    calls.fail_on = "PPWDATA";
    calls.fail_errno = EIO;
    try {
      port.Write(0x378, 0, 0);
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), EIO);
      EXPECT_EQ(std::string(e.what()),
                "cannot set the data lines of /dev/parport0: " + std::string(strerror(EIO)));
    }
    calls.log.clear();
  }
  EXPECT_EQ(calls.log, (Log{"PPRELEASE 7", "close 7"}));
}

}  // namespace
}  // namespace minutemark
