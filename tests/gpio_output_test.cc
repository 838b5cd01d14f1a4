/*
 * Runs GpioOutput against a fake GpioCalls that writes each call into a vector owned by the test.
 * The constructor opens the chip, checks the line number against the chip's line count and
 * requests the line; Write then sets it from bit 0 of the port value, and destruction releases it.
 * The tests compare the recorded calls, or the exception when the fake is told to fail one.
 */
#include "platform/linux/ports/gpio_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace minutemark {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Records the calls as libgpiod would see them; the call named `failing`
// throws std::system_error with `error`, as the binding does.
class FakeGpioCalls final : public GpioCalls {
 public:
  // The log is held by reference because the fake itself is handed over to the GpioOutput; the
  // vector must outlive both. An empty `failing` matches no call name, so nothing throws.
  FakeGpioCalls(std::vector<std::string>& log, unsigned lines = 54, std::string failing = "",
                int error = 0)
      : log_(log), lines_(lines), failing_(std::move(failing)), error_(error) {}

  // The returned count bounds the valid offsets: 54 lines means 0 to 53.
  unsigned OpenChip(const std::string& chip) override {
    Call("open", "open " + chip);
    return lines_;
  }
  void RequestOutput(unsigned offset, const std::string& consumer, bool active_low,
                     int value) override {
    Call("request", "request " + std::to_string(offset) + " for " + consumer +
                        (active_low ? " active-low" : "") + " at " + std::to_string(value));
  }
  void SetValue(int value) override { Call("set", "set " + std::to_string(value)); }
  // Logs directly instead of through Call, which may throw and would end the program from a
  // noexcept function.
  void Release() noexcept override { log_.push_back("release"); }

 private:
  void Call(const std::string& name, const std::string& entry) {
    // Recorded before the throw, so a call that fails still shows in the log.
    log_.push_back(entry);
    if (name == failing_) throw std::system_error(error_, std::system_category(), "libgpiod");
  }
  std::vector<std::string>& log_;
  unsigned lines_;
  std::string failing_;
  int error_;
};

TEST(GpioOutput, RequestsTheLineOnceAtTheIdleLevelFollowsD0AndReleasesIt) {
  for (bool active_low : {false, true}) {
    std::vector<std::string> log;
    {
      // The inner block destroys the output before the log is compared; without it the final
      // "release" would not be there yet.
      GpioOutput gpio("gpiochip0", 17, active_low, std::make_unique<FakeGpioCalls>(log));
      // Only bit 0 counts: 2 and 0xFE have it clear and give 0, while 3 and 1 give 1. Repeated
      // levels are still set again, so five writes make five "set" entries.
      for (std::uint8_t value : {0, 3, 1, 2, 0xFE}) gpio.Write(0x378, value, 0);
    }
    // libgpiod inverts an active-low line on the wire; the values stay D0.
    const std::string request =
        std::string("request 17 for minutemark") + (active_low ? " active-low" : "") + " at 1";
    EXPECT_THAT(log, ElementsAre("open gpiochip0", request, "set 0", "set 1", "set 1", "set 0",
                                 "set 0", "release"));
  }
}

TEST(GpioOutput, SetupFailuresAreOneLineWithTheReasonAndTheWayOut) {
  struct Case {
    std::string failing;
    int error;
    unsigned line, lines;
    std::string start, way_out;
  };
  const Case cases[] = {
      {"open", ENOENT, 17, 54, "gpio chip gpiochip9: No such file or directory; ", "gpiodetect"},
      {"open", EACCES, 17, 54, "gpio chip gpiochip9: Permission denied; ", "group gpio"},
      {"", 0, 60, 54, "gpio chip gpiochip9: it has no line 60 (lines 0 to 53)", "its lines"},
      {"", 0, 0, 0, "gpio chip gpiochip9: it has no line 0, it has none", "its lines"},
      {"request", EBUSY, 17, 54, "gpio line 17 of gpiochip9: Device or resource busy; ",
       "another program or a driver holds it (see gpioinfo gpiochip9)"},
      {"request", EINVAL, 17, 54, "gpio line 17 of gpiochip9: Invalid argument; ", "gpioinfo"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    try {
      GpioOutput gpio("gpiochip9", c.line, false,
                      std::make_unique<FakeGpioCalls>(log, c.lines, c.failing, c.error));
      // Reached only if the constructor did not throw. The failure is not fatal, so the log check
      // below still runs.
      ADD_FAILURE() << c.start;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), StartsWith(c.start));
      EXPECT_THAT(e.what(), HasSubstr(c.way_out));
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
    // The constructor threw, so there is no finished object to destroy and the setup path has to
    // release by itself. This is expected even when opening the chip was the call that failed.
    EXPECT_EQ(log.back(), "release") << c.start;  // the chip is not left open
  }
}

TEST(GpioOutput, ALineThatFailsLaterIsASystemErrorNamingIt) {
  std::vector<std::string> log;
  // Only "set" fails, so construction succeeds and the error first appears in Write.
  GpioOutput gpio("/dev/gpiochip0", 4, false,
                  std::make_unique<FakeGpioCalls>(log, 54, "set", ENODEV));
  try {
    gpio.Write(0x378, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& e) {
    // The original error number must survive the added text, so that callers can still tell the
    // cause by its code.
    EXPECT_EQ(e.code().value(), ENODEV);
    EXPECT_THAT(e.what(), StartsWith("gpio line 4 of /dev/gpiochip0: "));
  }
}

}  // namespace
}  // namespace minutemark
