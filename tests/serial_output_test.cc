/*
 * Drives SerialOutput through a fake set of system calls that logs each call as text, so the order
 * of calls can be checked without a device. Each test takes its fake from TtyCalls and passes it
 * to a SerialOutput, whose constructor opens and sets up the port. It then checks the fake's log
 * and recorded state, or the exception. The fake is declared before the output, because the close
 * at destruction is logged there too.
 */
#include "platform/linux/ports/serial_output.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/fake_system_calls.h"

namespace minutemark {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The calls on a tty set as they usually are: hang up on close. The first
// call that starts with `fail_on` fails with `error`.
FakeSystemCalls TtyCalls(const std::string& fail_on = "", int error = 0) {
  FakeSystemCalls calls;
  // HUPCL is set so that a test can see it cleared, and CLOCAL is left out so that its later
  // presence comes from the setup.
  calls.attributes.c_cflag = HUPCL | CREAD | CS8;
  calls.fail_on = fail_on;
  calls.fail_errno = error;
  return calls;
}

TEST(SerialOutput, OpensWithoutWaitingKeepsTheLinesOnCloseAndStartsIdle) {
  FakeSystemCalls calls = TtyCalls();
  {
    SerialOutput serial("/dev/ttyUSB0", calls);
    EXPECT_THAT(calls.log,
                ElementsAre("open /dev/ttyUSB0", "tcgetattr", "tcsetattr", "raise DTR RTS"));
  }
  EXPECT_EQ(calls.log.back(), "close 7");
  EXPECT_TRUE(calls.open_flags & O_NONBLOCK);
  EXPECT_TRUE(calls.open_flags & O_NOCTTY);
  // The access mode is a field of values, not single flags, so it is masked out and compared
  // whole.
  EXPECT_EQ(calls.open_flags & O_ACCMODE, O_RDWR);
  EXPECT_EQ(calls.attributes.c_cflag & HUPCL, 0u);  // close must not drop DTR and RTS
  EXPECT_NE(calls.attributes.c_cflag & CLOCAL, 0u);
  EXPECT_NE(calls.attributes.c_cflag & CS8, 0u);  // the rest as it was
}

TEST(SerialOutput, DtrFollowsD0AndRtsFollowsD1) {
  struct Case {
    std::uint8_t value;
    std::vector<std::string> calls;
  };
  // Lines that move the same way share one call, and a raise precedes a drop: 2 has D1 set and D0
  // clear, so RTS rises before DTR falls.
  const Case cases[] = {
      {0, {"drop DTR RTS"}},          {3, {"raise DTR RTS"}},   {1, {"raise DTR", "drop RTS"}},
      {2, {"raise RTS", "drop DTR"}}, {0xFC, {"drop DTR RTS"}},  // D2..D7 have no line
  };
  for (const Case& c : cases) {
    FakeSystemCalls calls = TtyCalls();
    SerialOutput serial("/dev/ttyS0", calls);
    // Forgets the calls of the constructor, leaving only those of Write.
    calls.log.clear();
    serial.Write(0x378, c.value, 0);
    EXPECT_EQ(calls.log, c.calls) << int{c.value};
  }
}

TEST(SerialOutput, SetupFailuresAreOneLineWithTheReasonAndTheWayOut) {
  struct Case {
    std::string failing;
    int error;
    std::string reason, way_out;
  };
  const Case cases[] = {
      {"open", ENOENT, "No such file or directory", "check the name (ls /dev/ttyS*"},
      {"open", EACCES, "Permission denied", "join group dialout"},
      {"open", EBUSY, "Device or resource busy", "another program holds it"},
      {"tcgetattr", ENOTTY, "Inappropriate ioctl for device", "it is not a serial port"},
      {"tcsetattr", EIO, "Input/output error", "check the device"},
      {"raise", EINVAL, "Invalid argument", "it has no modem lines to drive"},
  };
  for (const Case& c : cases) {
    FakeSystemCalls calls = TtyCalls(c.failing, c.error);
    try {
      // When the constructor throws there is no object left to destroy, so the close must already
      // be logged once the exception is caught.
      SerialOutput serial("/dev/ttyUSB1", calls);
      ADD_FAILURE() << c.failing << " did not fail";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_THAT(message, StartsWith("serial device /dev/ttyUSB1: " + c.reason + "; "));
      EXPECT_THAT(message, HasSubstr(c.way_out));
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // Whatever was opened is closed again.
    EXPECT_EQ(calls.log.back() == "close 7", c.failing != "open") << c.failing;
  }
}

TEST(SerialOutput, ALineThatFailsLaterIsASystemErrorNamingTheDevice) {
  // Opening only raises lines, so a failing "drop" lets the constructor succeed and first strikes
  // when Write sends 0.
  FakeSystemCalls calls = TtyCalls("drop", EIO);
  SerialOutput serial("/dev/ttyUSB0", calls);
  try {
    serial.Write(0x378, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), EIO);
    EXPECT_THAT(e.what(), StartsWith("serial device /dev/ttyUSB0: "));
  }
}

}  // namespace
}  // namespace minutemark
