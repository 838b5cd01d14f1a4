/*
 * Checks that a descriptor is closed exactly once and that write failures come back as error
 * numbers. The ownership test runs against a fake that logs its calls, while the others open real
 * device nodes and a temporary file. The leak test compares the process's count of open
 * descriptors before and after each failed setup.
 */
#include "platform/linux/system/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/ports/parport_output.h"
#include "platform/linux/ports/serial_output.h"
#include "platform/linux/ports/vcd_trace.h"
#include "platform/linux/ports/wav_output.h"
#include "platform/linux/time_control_clocks.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

TEST(UniqueFd, AnErrorPathClosesItOnceAndKeepsErrno) {
  FakeSystemCalls calls;
  calls.fail_on = "close";
  calls.fail_errno = EIO;
  try {
    UniqueFd fd(calls.Open("/dev/x", 0), calls);
    UniqueFd moved = std::move(fd);  // the moved-from one owns nothing
    errno = ENOTTY;
    moved.reset();
    EXPECT_EQ(errno, ENOTTY);  // not the close's EIO
    moved = UniqueFd(calls.Open("/dev/y", 0), calls);
    throw std::runtime_error("setup failed");
  } catch (const std::runtime_error&) {
  }
  // The fake gives out 7 both times, so one "close 7" must follow each open: the first from
  // reset(), the second from unwinding after the throw. A close by a moved-from object would add
  // an entry.
  EXPECT_EQ(calls.log,
            (std::vector<std::string>{"open /dev/x", "close 7", "open /dev/y", "close 7"}));
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  // The iterator's own descriptor is counted too, but alike in both counts compared, so it cancels
  // out.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Every output whose setup fails after it has opened its node or file
// leaves no descriptor open.
TEST(UniqueFd, TheOutputsCloseWhatTheyOpenedWhenTheirSetupFails) {
  // Both device nodes open without trouble, so setup fails only once there is a descriptor to
  // leak; writes to /dev/full fail with ENOSPC.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"parport", [] { ParportOutput(RealSystemCalls(), "/dev/null"); }},
      {"serial", [] { SerialOutput("/dev/null"); }},
      {"wav", [] { WavOutput("/dev/full", CarrierFormatFor(kDcf77Carrier), 0).Begin(); }},
      {"trace",
       [] {
         FastClock clock(0);
         VcdTraceOutput("/dev/full", TraceOrigin{}, clock, std::make_unique<NullPortOutput>())
             .Begin();
       }},
  };
  for (const auto& [name, open] : cases) {
    const std::size_t before = OpenDescriptors();
    EXPECT_THROW(open(), std::system_error) << name;
    EXPECT_EQ(OpenDescriptors(), before) << name;
  }
}

TEST(WriteAll, WritesEverythingAtTheOffsetOrSaysWhyNot) {
  TempDir dir;
  const std::string path = dir.path() + "/f";
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT, 0600));
  ASSERT_TRUE(file);
  const std::string text(100'000, 'x');
  EXPECT_EQ(WriteAll(file.get(), text.data(), text.size()), 0);
  // Writing at an offset leaves the file position at 100,000, so the '!' lands there and the size
  // becomes 100,001.
  EXPECT_EQ(WriteAll(file.get(), "ab", 2, 10), 0);
  EXPECT_EQ(WriteAll(file.get(), "!", 1), 0);  // at the position, after the first write
  const std::string written = ReadFile(path);
  EXPECT_EQ(written.size(), text.size() + 1);
  EXPECT_EQ(written.substr(8, 6), "xxabxx");
  EXPECT_EQ(written.back(), '!');

  UniqueFd full(::open("/dev/full", O_WRONLY));
  EXPECT_EQ(WriteAll(full.get(), "x", 1), ENOSPC);
  EXPECT_EQ(WriteAll(-1, "x", 1, 0), EBADF);
}

}  // namespace
}  // namespace minutemark
