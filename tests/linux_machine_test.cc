#include "platform/linux/linux_machine.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/signals.h"
#include "tests/support/micros.h"
#include "tests/support/recording_port.h"

namespace minutemark {
namespace {

using testing::kSecond;
using testing::RecordedWrite;
using testing::RecordingPort;

struct TimeLimit {};

// A clock that jumps to each deadline instead of waiting, and calls `at_wait`
// at every wait so a test can type keys, raise signals or set the clock back
// (`step`, applied as the wait ends). A key typed or a signal raised then
// ends the wait at once, as in a real one. The steady scale runs with the
// jumps and ignores steps; the time limit is on it.
class JumpingClock final : public ProgramClock {
 public:
  JumpingClock(std::int64_t start, std::int64_t limit)
      : now_(start), steady_(start), limit_(limit) {}
  std::int64_t NowMicros() override { return now_; }
  std::int64_t SteadyMicros() override { return steady_; }
  bool WaitUntil(std::int64_t deadline, int fd) override {
    if (at_wait) at_wait(now_, deadline);
    pollfd key{fd, POLLIN, 0};
    const bool typed = poll(&key, 1, 0) > 0;
    if (typed || EndRequested()) return typed;
    if (deadline > now_) steady_ += deadline - now_, now_ = deadline;
    now_ += step;
    step = 0;
    if (steady_ > limit_) throw TimeLimit{};
    return false;
  }
  std::function<void(std::int64_t now, std::int64_t deadline)> at_wait;
  std::int64_t step = 0;

 private:
  std::int64_t now_;
  std::int64_t steady_;
  std::int64_t limit_;
};

// What happened, in order: "draw", "wait", or a port write "0" / "3".
using Events = std::vector<std::string>;

// A port that logs each write's value among the events.
RecordingPort RecordingTo(Events& events) {
  RecordingPort port;
  port.on_write = [&events](const RecordedWrite& write) {
    events.push_back(std::to_string(write.value));
  };
  return port;
}

class FakeConsole final : public Console {
 public:
  FakeConsole(int fd, Events& events) : keys_(fd), events_(events) {}
  void Draw(const TextScreen& screen) override {
    events_.push_back("draw");
    shown = screen;
  }
  KeyReader& keys() override { return keys_; }
  TextScreen shown;

 private:
  KeyReader keys_;
  Events& events_;
};

class LinuxMachineTest : public ::testing::Test {
 protected:
  // 2024-12-21 17:21:58.00 in UTC, the zone of these tests.
  static constexpr std::int64_t kStart = 1734801718'000'000;

  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(keyboard_.in, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Records the waits, then types `bytes` once the clock reaches `at`.
  void TypeAt(std::int64_t at, std::string bytes) {
    clock_.at_wait = [this, at, bytes, typed = false](std::int64_t now,
                                                      std::int64_t deadline) mutable {
      events_.push_back("wait");
      waits_.push_back({now, deadline});
      if (!typed && now >= at) {
        Type(bytes);
        typed = true;
        typed_at_ = now;
      }
    };
  }

  struct Pipe {
    Pipe() {
      int fds[2];
      if (pipe(fds) == 0) out = fds[0], in = fds[1];
    }
    ~Pipe() {
      close(out);
      close(in);
    }
    int out = -1, in = -1;
  } keyboard_;
  Events events_;
  std::vector<std::pair<std::int64_t, std::int64_t>> waits_;
  std::int64_t typed_at_ = 0;  // the clock when TypeAt typed
  JumpingClock clock_{kStart, kStart + 10 * kSecond};
  FakeConsole console_{keyboard_.out, events_};
  RecordingPort port_ = RecordingTo(events_);
};

TEST_F(LinuxMachineTest, EscapeEndsTheRunWithStatusZeroAndTheLastScreenDrawn) {
  TypeAt(kStart + 3 * kSecond, "\x1b");
  LinuxMachine machine(clock_, console_, port_, "lpt3");
  EXPECT_EQ(machine.Run(), 0);
  // Synchronised at 17:21:58.50; pulses began at 17:21:59.50 (second 00).
  ASSERT_GE(port_.writes.size(), 2u);
  EXPECT_EQ(port_.writes[0].micros, kStart + 1500'000);
  EXPECT_EQ(port_.writes[0].address, 0x3BC);
  // Escape counts once the terminal has been quiet for the delay.
  EXPECT_EQ(typed_at_, kStart + 3 * kSecond + 500'000);  // the first wait from then on
  EXPECT_GE(clock_.NowMicros(), typed_at_ + KeyReader::kEscapeDelayMicros);
  EXPECT_LT(clock_.NowMicros(), typed_at_ + 2 * KeyReader::kEscapeDelayMicros);
  EXPECT_EQ(std::string(console_.shown.RowText(3).data(), 59),
            "00000000000000000000011000101111010010000101101001001001000");
  EXPECT_EQ(std::string(console_.shown.RowText(1).data(), 24), "12-21-2024    17:22:01 =");
}

TEST_F(LinuxMachineTest, AnEscapeReadJustBeforeTheClockIsSetBackCountsAfterTheDelay) {
  for (const std::int64_t step : {-30 * kSecond, -3600 * kSecond}) {
    JumpingClock clock(kStart, kStart + 10 * kSecond);
    FakeConsole console(keyboard_.out, events_);
    std::int64_t typed_at = 0;  // on the steady scale
    int wait = 0;
    clock.at_wait = [&](std::int64_t now, std::int64_t) {
      if (wait == 0 && now >= kStart + 3 * kSecond) {
        Type("\x1b");
        typed_at = clock.SteadyMicros();
        wait = 1;
      } else if (wait == 1) {  // the Escape has been read: the clock is set back
        clock.step = step;
        wait = 2;
      }
    };
    LinuxMachine machine(clock, console, port_, "");
    EXPECT_EQ(machine.Run(), 0) << step;
    EXPECT_GE(clock.SteadyMicros() - typed_at, KeyReader::kEscapeDelayMicros) << step;
    EXPECT_LT(clock.SteadyMicros() - typed_at, 2 * KeyReader::kEscapeDelayMicros) << step;
    EXPECT_LT(clock.NowMicros(), kStart + 4 * kSecond + step) << step;
  }
}

// Each wait sleeps to the next edge or turn of the texts: DCF77's are at the
// half seconds and 0.1 s or 0.2 s after, and nothing wakes it in between.
TEST_F(LinuxMachineTest, WaitsEndOnlyAtEdgesAndTurnsAndNoDrawComesBeforeAnEdge) {
  TypeAt(kStart + 4 * kSecond, "\x1b[A");  // Up: dropped, the program goes on
  LinuxMachine machine(clock_, console_, port_, "");
  EXPECT_THROW(machine.Run(), TimeLimit);
  for (const auto& [now, deadline] : waits_) {
    ASSERT_GT(deadline, now);
    ASSERT_LE(deadline - now, kSecond);
    ASSERT_EQ(deadline % 100'000, 0) << deadline - kStart;
  }
  EXPECT_LE(waits_.size(), 10u * 4);  // a wait to each edge and the turn, in 10 s
  // Each edge follows the wait that saw its moment: terminal output only comes after it.
  int edges = 0;
  for (std::size_t i = 1; i < events_.size(); ++i) {
    if (events_[i] == "0" || events_[i] == "3") {
      EXPECT_EQ(events_[i - 1], "wait") << "event " << i;
      ++edges;
    }
  }
  EXPECT_GE(edges, 2 * 8);
}

TEST_F(LinuxMachineTest, AnEndingSignalEndsItLikeEscape) {
  SignalHandlers handlers;
  std::int64_t raised_at = 0;
  clock_.at_wait = [&raised_at](std::int64_t now, std::int64_t) {
    if (now < kStart + 2 * kSecond || raised_at != 0) return;
    raise(SIGTERM);
    raised_at = now;
  };
  LinuxMachine machine(clock_, console_, port_, "");
  EXPECT_EQ(machine.Run(), 0);
  EXPECT_EQ(clock_.NowMicros(), raised_at);
}

}  // namespace
}  // namespace minutemark
