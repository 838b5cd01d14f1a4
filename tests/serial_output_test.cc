#include "machine/linux/ports/serial_output.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace minutemark {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int kFd = 7;

// Records the calls; a call named in `failures` fails with that errno.
class FakeSerialCalls final : public SerialCalls {
 public:
  struct Log {
    std::vector<std::string> calls;
    termios set{};
    int flags = 0;
  };
  FakeSerialCalls(Log& log, std::map<std::string, int> failures = {})
      : log_(log), failures_(std::move(failures)) {}

  int Open(const char* path, int flags) override {
    log_.flags = flags;
    return Call("open " + std::string(path), kFd);
  }
  int GetAttributes(int, termios& t) override {
    t = termios{};
    t.c_cflag = HUPCL | CREAD | CS8;
    return Call("tcgetattr", 0);
  }
  int SetAttributes(int, const termios& t) override {
    log_.set = t;
    return Call("tcsetattr", 0);
  }
  int ModemLines(int, unsigned long request, int& bits) override {
    std::string name = request == TIOCMBIS ? "raise" : request == TIOCMBIC ? "drop" : "?";
    if (bits & TIOCM_DTR) name += " DTR";
    if (bits & TIOCM_RTS) name += " RTS";
    if (bits & ~(TIOCM_DTR | TIOCM_RTS)) name += " other";
    return Call(name, 0);
  }
  int Close(int fd) override { return Call("close " + std::to_string(fd), 0); }

 private:
  int Call(const std::string& name, int result) {
    log_.calls.push_back(name);
    // Failures are named by the call's first word.
    const auto it = failures_.find(name.substr(0, name.find(' ')));
    if (it == failures_.end()) return result;
    errno = it->second;
    return -1;
  }
  Log& log_;
  std::map<std::string, int> failures_;
};

std::map<std::string, int> Failing(const std::string& call, int error) { return {{call, error}}; }

TEST(SerialOutput, OpensWithoutWaitingKeepsTheLinesOnCloseAndStartsIdle) {
  FakeSerialCalls::Log log;
  {
    SerialOutput serial("/dev/ttyUSB0", std::make_unique<FakeSerialCalls>(log));
    EXPECT_THAT(log.calls,
                ElementsAre("open /dev/ttyUSB0", "tcgetattr", "tcsetattr", "raise DTR RTS"));
  }
  EXPECT_EQ(log.calls.back(), "close 7");
  EXPECT_TRUE(log.flags & O_NONBLOCK);
  EXPECT_TRUE(log.flags & O_NOCTTY);
  EXPECT_EQ(log.flags & O_ACCMODE, O_RDWR);
  EXPECT_EQ(log.set.c_cflag & HUPCL, 0u);  // close must not drop DTR and RTS
  EXPECT_NE(log.set.c_cflag & CLOCAL, 0u);
  EXPECT_NE(log.set.c_cflag & CS8, 0u);  // the rest as it was
}

TEST(SerialOutput, DtrFollowsD0AndRtsFollowsD1) {
  struct Case {
    std::uint8_t value;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, {"drop DTR RTS"}},          {3, {"raise DTR RTS"}},   {1, {"raise DTR", "drop RTS"}},
      {2, {"raise RTS", "drop DTR"}}, {0xFC, {"drop DTR RTS"}},  // D2..D7 have no line
  };
  for (const Case& c : cases) {
    FakeSerialCalls::Log log;
    SerialOutput serial("/dev/ttyS0", std::make_unique<FakeSerialCalls>(log));
    log.calls.clear();
    serial.Write(0x378, c.value, 0);
    EXPECT_EQ(log.calls, c.calls) << int{c.value};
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
    FakeSerialCalls::Log log;
    try {
      SerialOutput serial("/dev/ttyUSB1",
                          std::make_unique<FakeSerialCalls>(log, Failing(c.failing, c.error)));
      ADD_FAILURE() << c.failing << " did not fail";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_THAT(message, StartsWith("serial device /dev/ttyUSB1: " + c.reason + "; "));
      EXPECT_THAT(message, HasSubstr(c.way_out));
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // Whatever was opened is closed again.
    EXPECT_EQ(log.calls.back() == "close 7", c.failing != "open") << c.failing;
  }
}

TEST(SerialOutput, ALineThatFailsLaterIsASystemErrorNamingTheDevice) {
  FakeSerialCalls::Log log;
  SerialOutput serial("/dev/ttyUSB0", std::make_unique<FakeSerialCalls>(log, Failing("drop", EIO)));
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
