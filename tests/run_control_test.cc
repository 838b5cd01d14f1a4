// How a Linux run is steered: the clocks of --start/--offset and --fast, the
// minute limit, the frame kind and the headless log.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/local_time.h"
#include "platform/linux/leap_step_clock.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/log_console.h"
#include "platform/linux/signals.h"
#include "platform/linux/time_control_clocks.h"
#include "tests/support/hand_clock.h"
#include "tests/support/micros.h"
#include "tests/support/recording_port.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

using testing::HandClock;
using testing::kSecond;
using testing::RecordedWrite;
using testing::RecordingPort;
// 2024-12-21 17:21:58.00 UTC.
constexpr std::int64_t kStart = 1734801718 * kSecond;

TEST(ShiftedClock, ReadsAndWaitsOnTheShiftedScale) {
  HandClock base;
  base.now = 1000;
  base.steady = 77;
  ShiftedClock clock(base, -500'000);
  EXPECT_EQ(clock.NowMicros(), 1000 - 500'000);
  EXPECT_EQ(clock.SteadyMicros(), 77);  // a shift is not a step
  clock.WaitUntil(10'000, -1);
  EXPECT_EQ(base.waited_for, 10'000 + 500'000);
}

TEST(FastClock, JumpsToEachDeadlineAndNeverBack) {
  FastClock clock(kStart);
  EXPECT_FALSE(clock.WaitUntil(kStart + 10'000, -1));
  EXPECT_EQ(clock.NowMicros(), kStart + 10'000);
  clock.WaitUntil(kStart, -1);  // a deadline already passed
  EXPECT_EQ(clock.NowMicros(), kStart + 10'000);
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
    log_ = tmpfile();
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override { std::fclose(log_); }

  std::vector<std::string> LogLines() {
    std::rewind(log_);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, log_) != nullptr) lines.emplace_back(line);
    return lines;
  }

  SignalHandlers signals_;  // a fresh watch: no ending signal seen yet
  std::FILE* log_ = nullptr;
  FastClock clock_{kStart};
  RecordingPort port_;
};

TEST_F(HeadlessRunTest, MinuteLimitEndsJustAfterTheMarkWithTheLineAtRest) {
  LogConsole console(log_, stderr);
  RunSettings settings;
  settings.minutes = 2;
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  ASSERT_EQ(port_.writes.size(), 118u * 2 + 2);
  EXPECT_EQ(port_.writes.back().value, 3);
  // Minutes begin at 17:21:59.50 and 17:22:59.50; the mark at 17:23:59.50.
  EXPECT_EQ(port_.writes[236].micros, kStart + (1 + 120) * kSecond + 500'000);

  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);  // the two frames sent, and the one the mark began
  EXPECT_EQ(lines[0],
            "2024-12-21 17:23 UTC 00000000000000000000011000101111010010000101101001001001000\n");
  EXPECT_EQ(lines[1].substr(0, 17), "2024-12-21 17:24 ");
  EXPECT_EQ(lines[2].substr(0, 17), "2024-12-21 17:25 ");
}

TEST_F(HeadlessRunTest, EachLineEndsWithTheNoteOfItsMoment) {
  int asked = 0;
  LogConsole console(log_, stderr, [&asked] { return "note " + std::to_string(++asked); });
  RunSettings settings;
  settings.minutes = 1;
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      "2024-12-21 17:23 UTC 00000000000000000000011000101111010010000101101001001001000 note 1\n");
  EXPECT_EQ(lines[1].substr(21 + 59), " note 2\n");
}

TEST_F(HeadlessRunTest, StandardFramesCarryTheStartAndZoneBits) {
  LogConsole console(log_, stderr);
  RunSettings settings;
  settings.frame_kind = FrameKind::kStandard;
  settings.minutes = 1;
  LinuxMachine machine(clock_, console, port_, "", settings);
  EXPECT_EQ(machine.Run(), 0);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // UTC keeps no summer time: entry 18 (standard time) and entry 20 are set.
  EXPECT_EQ(lines[0].substr(0, 21 + 21), "2024-12-21 17:23 UTC 000000000000000000101");
}

TEST_F(HeadlessRunTest, AClockOutsideTheYears0001To9999EndsTheRunWithAnError) {
  struct Case {
    std::int64_t start;  // UTC
    const char* error;
    std::size_t port_writes;
  };
  const Case cases[] = {
      // 9999-12-31 23:58:00: the minute that announces 10000-01-01 00:00
      // and the mark that closes it, but no date of the year 10000.
      {253402300680 * kSecond, "the clock has reached 10000-01-01 00:00:00; dates end with 9999",
       120},
      // 0000-12-31 23:59:00: not a single pulse.
      {-62135596860 * kSecond, "the clock is before 0001-01-01 00:00:00; dates begin with 0001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    FastClock clock(c.start);
    RecordingPort port;
    LogConsole console(log_, stderr);
    RunSettings settings;
    settings.minutes = 3;  // well beyond the year's end
    LinuxMachine machine(clock, console, port, "", settings);
    try {
      machine.Run();
      ADD_FAILURE() << "the run went on into the year 10000 or 0";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    ASSERT_EQ(port.writes.size(), c.port_writes);
    if (c.port_writes > 0) {
      EXPECT_EQ(port.writes.back().value, 3);                                // the line at rest
      EXPECT_EQ(port.writes[118].micros, 253402300800 * kSecond - 500'000);  // the mark
    }
  }
}

// A stream whose first `failures` writes fail as on a full disk; what the
// later ones write is kept.
class FailingStream {
 public:
  explicit FailingStream(int failures) : failures_(failures) {
    stream_ = fopencookie(this, "w", {nullptr, &FailingStream::Take, nullptr, nullptr});
  }
  ~FailingStream() { std::fclose(stream_); }
  std::FILE* get() const { return stream_; }
  const std::string& written() const { return written_; }

 private:
  static ssize_t Take(void* cookie, const char* data, size_t size) {
    auto* self = static_cast<FailingStream*>(cookie);
    if (self->failures_ > 0) {
      --self->failures_;
      errno = ENOSPC;
      return -1;
    }
    self->written_.append(data, size);
    return static_cast<ssize_t>(size);
  }

  int failures_;
  std::string written_;
  std::FILE* stream_;
};

// A fast run holds its lines and writes them a block at a time: the same
// lines as line by line, every one, the last block once the console goes;
// a stream that fails is told once, at whichever block.
TEST_F(HeadlessRunTest, HeldLinesAreTheLinesOfALogWrittenLineByLine) {
  const auto log_of = [](int minutes, bool held, std::FILE* out, std::FILE* report) {
    FastClock clock(kStart);
    RecordingPort port;
    LogConsole console(
        out, report, [] { return std::string("note"); }, held);
    RunSettings settings;
    settings.minutes = minutes;
    LinuxMachine machine(clock, console, port, "", settings);
    EXPECT_EQ(machine.Run(), 0);
  };
  for (const int minutes : {1, 450}) {  // within one block, and beyond two
    SCOPED_TRACE(minutes);
    FailingStream line_by_line(0), held(0);
    log_of(minutes, false, line_by_line.get(), stderr);
    log_of(minutes, true, held.get(), stderr);
    std::fflush(line_by_line.get());
    std::fflush(held.get());
    EXPECT_EQ(std::count(held.written().begin(), held.written().end(), '\n'), minutes + 1);
    EXPECT_EQ(held.written(), line_by_line.written());
  }
  FailingStream full(1'000'000);
  char* report_text = nullptr;
  std::size_t report_size = 0;
  std::FILE* report = open_memstream(&report_text, &report_size);
  ASSERT_NE(report, nullptr);
  log_of(450, true, full.get(), report);
  std::fclose(report);
  EXPECT_EQ(std::string(report_text, report_size),
            "minutemark: cannot write the log: No space left on device; the pulses go on "
            "without it\n");
  std::free(report_text);
}

TEST_F(HeadlessRunTest, ALogThatCannotBeWrittenIsToldOnceAndThePulsesGoOn) {
  struct Case {
    int failing_writes;
    std::size_t lines_kept;  // of the four a three-minute run logs
  };
  for (const Case c : {Case{1'000, 0}, Case{1, 3}}) {
    SCOPED_TRACE(c.failing_writes);
    FailingStream log(c.failing_writes);
    char* report_text = nullptr;
    std::size_t report_size = 0;
    std::FILE* report = open_memstream(&report_text, &report_size);
    ASSERT_NE(report, nullptr);
    FastClock clock(kStart);
    RecordingPort port;
    LogConsole console(log.get(), report);
    RunSettings settings;
    settings.minutes = 3;
    LinuxMachine machine(clock, console, port, "", settings);

    EXPECT_EQ(machine.Run(), 0);
    EXPECT_EQ(port.writes.size(), 118u * 3 + 2);
    std::fclose(report);
    EXPECT_EQ(std::string(report_text, report_size),
              "minutemark: cannot write the log: No space left on device; the pulses go on "
              "without it\n");
    std::free(report_text);
    // Once the stream takes writes again, the lines after the lost ones
    // arrive whole.
    const std::string& kept = log.written();
    EXPECT_EQ(kept.size(), c.lines_kept * 81);  // 16, " UTC ", 59 digits, newline
    if (c.lines_kept > 0) {
      EXPECT_EQ(kept.substr(0, 17), "2024-12-21 17:24 ");
    }
  }
}

// A system clock that jumps to each deadline. At the midnight after a leap
// second it steps back a second, as Linux does, or, when `steps` is false (a
// smeared clock, a client that leaves the kernel out), reads on.
class LeapingSystemClock final : public ProgramClock {
 public:
  LeapingSystemClock(std::int64_t start, std::int64_t midnight, bool steps)
      : now_(start), midnight_(midnight), steps_(steps) {}
  std::int64_t NowMicros() override { return now_; }
  std::int64_t SteadyMicros() override { return now_ + stepped_; }
  bool WaitUntil(std::int64_t deadline, int) override {
    if (deadline > now_) now_ = deadline;
    if (steps_ && now_ >= midnight_) {
      now_ -= kSecond;
      stepped_ = kSecond;
      steps_ = false;
    }
    return false;
  }

 private:
  std::int64_t now_;
  std::int64_t midnight_;
  bool steps_;
  std::int64_t stepped_ = 0;  // how far the clock has been set back
};

// Each kind of clock gives the minute with the leap second 61 seconds, and
// --minutes counts it as one. Started at 23:57:58 UTC, three minutes: 23:58,
// 23:59 with the leap second, 00:00, and the mark that closes them.
TEST_F(HeadlessRunTest, ALeapSecondGivesItsMinute61SecondsOnEveryKindOfClock) {
  constexpr std::int64_t kMidnight = 1483228800 * kSecond;  // 2017-01-01 00:00 UTC
  constexpr std::int64_t kFrom = kMidnight - 122 * kSecond;
  struct Case {
    const char* what;
    bool system;  // the system clock, else the program's own (--start, --fast)
    bool steps;
    std::int64_t leap_minute;  // from its second 00 to the next one, micros
  };
  const Case cases[] = {
      {"the program's own clock", false, false, 61 * kSecond},
      {"a system clock that repeats 23:59:59", true, true, 61 * kSecond},
      // In real time seconds 60 and 00 share the second the system clock left
      // out; the program's clock makes it up at the end of the grace.
      {"a system clock that leaves the leap second out", true, false,
       61'500'000 + LeapStepClock::kStepGraceMicros},
  };
  for (const Case& c : cases) {
    std::rewind(log_);
    ASSERT_EQ(ftruncate(fileno(log_), 0), 0);
    port_.writes.clear();
    FastClock own(kFrom);
    LeapingSystemClock system(kFrom, kMidnight, c.steps);
    std::unique_ptr<ProgramClock> leap_step;
    if (c.system)
      leap_step = std::make_unique<LeapStepClock>(system, std::vector{kMidnight / kSecond});
    ProgramClock& clock = c.system ? *leap_step : static_cast<ProgramClock&>(own);
    LogConsole console(log_, stderr);
    RunSettings settings;
    settings.frame_kind = FrameKind::kStandard;
    settings.minutes = 3;
    settings.leap_seconds = {kMidnight / kSecond};
    LinuxMachine machine(clock, console, port_, "", settings);
    EXPECT_EQ(machine.Run(), 0) << c.what;

    std::vector<std::int64_t> marks;  // the first pulse of each minute
    for (std::size_t i = 0; i < port_.writes.size(); i += 2) {
      if (i == 0 || port_.writes[i].micros - port_.writes[i - 2].micros > 1'500'000) {
        marks.push_back(port_.writes[i].micros);
      }
    }
    ASSERT_EQ(marks.size(), 4u) << c.what;
    EXPECT_EQ(marks[0], kFrom + 1'500'000) << c.what;
    EXPECT_EQ(marks[1] - marks[0], 60 * kSecond) << c.what;
    EXPECT_EQ(marks[2] - marks[1], c.leap_minute) << c.what;
    EXPECT_EQ(marks[3], kMidnight + 60'500'000) << c.what;  // 00:00:59.5 UTC, a second on
    EXPECT_EQ(port_.writes.back().value, 3) << c.what;
    EXPECT_EQ(port_.writes.size(), 2u * (59 + 60 + 59 + 1)) << c.what;
    // Only the second the system clock left out is one the clock gained by itself.
    EXPECT_EQ(clock.GainedMicros(), c.system && !c.steps ? kSecond : 0) << c.what;

    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 4u) << c.what;
    // Sent in the minute of the leap second: its announcement (bit 19) and the 0 of second 59.
    EXPECT_EQ(lines[1], "2017-01-01 00:00 UTC " + std::string(18, '0') + "111" +
                            "00000000000000010000011110000111010001" + "0\n")
        << c.what;
  }
}

// A system clock that leaves the leap second out (smeared, or a client that
// does not hand it to the kernel): for every code, second 60 lasts 0.75 s
// and second 00 0.25 s, each beginning with its own shape, and from second
// 01 on the edges and the minutes are those of a clock that counts the leap
// second itself.
TEST_F(HeadlessRunTest, ASmearedLeapSecondKeepsEveryCodesMarksOnTheirSeconds) {
  constexpr std::int64_t kMidnight = 1483228800 * kSecond;  // 2017-01-01 00:00 UTC
  constexpr std::int64_t kFrom = kMidnight - 62 * kSecond;
  for (TimeCode code : {TimeCode::kDcf77, TimeCode::kMsf, TimeCode::kWwvb, TimeCode::kJjy}) {
    SCOPED_TRACE(TraitsOf(code).name);
    struct Run {
      std::vector<RecordedWrite> writes;
      std::string log;
    };
    const auto run = [&](ProgramClock& clock) {
      std::FILE* log = tmpfile();
      LogConsole console(log, stderr, {});
      RecordingPort port;
      RunSettings settings;
      settings.minutes = 2;
      settings.code = code;
      settings.leap_seconds = {kMidnight / kSecond};
      LinuxMachine machine(clock, console, port, "", settings);
      EXPECT_EQ(machine.Run(), 0);
      Run result{port.writes, ""};
      std::rewind(log);
      for (int ch; (ch = std::fgetc(log)) != EOF;) result.log += static_cast<char>(ch);
      std::fclose(log);
      return result;
    };
    FastClock own(kFrom);
    LeapingSystemClock system(kFrom, kMidnight, false);
    LeapStepClock smeared(system, {kMidnight / kSecond});
    const Run counted = run(own);
    const Run left_out = run(smeared);
    EXPECT_EQ(left_out.log, counted.log);
    // On the program's clock, which counts the leap second: it reads second
    // 60 from the midnight - 0.5 s (as the counting clock does, up to the
    // jump), jumps from its 0.25 s to 1.25 s, where second 00 begins with
    // an edge in every code, then turns to second 01 at 1.5 s.
    const auto part = [](const Run& r, std::int64_t from, std::int64_t to) {
      std::vector<RecordedWrite> writes;
      for (const auto& w : r.writes) {
        if (w.micros >= from && w.micros < to) writes.push_back(w);
      }
      return writes;
    };
    const std::int64_t jump = kMidnight + 250'000;
    const std::int64_t second_01 = kMidnight + 1'500'000;
    EXPECT_EQ(part(left_out, 0, jump), part(counted, 0, jump));
    EXPECT_EQ(part(left_out, second_01, INT64_MAX), part(counted, second_01, INT64_MAX));
    ASSERT_FALSE(part(left_out, jump, second_01).empty());
    EXPECT_EQ(part(left_out, jump, second_01).front().micros, jump + kSecond);
  }
}

// Summer and standard time by the zone's offsets: in Ireland tzdata calls
// winter (GMT) the daylight-saving time, with a negative offset, yet the
// frames must name summer time in July and standard time in January.
TEST_F(HeadlessRunTest, StandardFramesNameSummerTimeByTheOffsetsOfTheZone) {
  testing::ScopedZone zone("Europe/Dublin");
  struct Case {
    LocalDateTime universal;         // the start, just before a second 59
    std::vector<std::string> lines;  // each line's minute and entries 16..20
  };
  const Case cases[] = {
      {{2026, 1, 15, 12, 0, 58}, {"2026-01-15 12:02 00101", "2026-01-15 12:03 00101"}},
      {{2026, 7, 15, 12, 0, 58}, {"2026-07-15 13:02 01001", "2026-07-15 13:03 01001"}},
      // Summer time begins at 01:00 GMT, announced in the hour before it ...
      {{2026, 3, 29, 0, 57, 58}, {"2026-03-29 00:59 10101", "2026-03-29 02:00 11001"}},
      // And ends at 01:00 GMT, 02:00 IST.
      {{2026, 10, 25, 0, 57, 58}, {"2026-10-25 01:59 11001", "2026-10-25 01:00 10101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    std::FILE* log = tmpfile();
    ASSERT_NE(log, nullptr);
    FastClock clock(MicrosOf(c.universal));
    LogConsole console(log, stderr);
    RunSettings settings;
    settings.frame_kind = FrameKind::kStandard;
    settings.minutes = 1;
    RecordingPort port;
    LinuxMachine machine(clock, console, port, "", settings);
    EXPECT_EQ(machine.Run(), 0);
    std::rewind(log);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, log) != nullptr) {
      const std::string text(line);
      const std::size_t digits = text.rfind(' ') + 1;
      lines.push_back(text.substr(0, 17) + text.substr(digits + 16, 5));
    }
    std::fclose(log);
    EXPECT_EQ(lines, c.lines);
  }
}

// A fast clock whose waits end at the next hundredth at the latest, as waits
// cut short by keys or signals do.
class EveryTickClock final : public ProgramClock {
 public:
  explicit EveryTickClock(std::int64_t start) : now_(start) {}
  std::int64_t NowMicros() override { return now_; }
  std::int64_t SteadyMicros() override { return now_; }
  bool WaitUntil(std::int64_t deadline, int) override {
    now_ = std::max(now_, std::min(deadline, (now_ / 10'000 + 1) * 10'000));
    ++waits;
    return false;
  }
  int waits = 0;

 private:
  std::int64_t now_;
};

// The edges are scheduled, not found by polling: waits that end early give
// the same edges at the same moments, the same frames and the same end as
// waits that end at their deadline, across a change of summer time, a leap
// second and the end of the year 9999.
TEST_F(HeadlessRunTest, WaitsEndedEarlyChangeNoEdge) {
  testing::ScopedZone zone("Europe/Berlin");
  struct Case {
    const char* what;
    LocalDateTime universal;  // the start
    std::vector<std::int64_t> leap_seconds;
    std::size_t writes;
    const char* in_log;
    const char* error;  // how the run ends, if not after its four minutes
  };
  const Case cases[] = {
      {"summer time", {2025, 3, 30, 0, 57, 58, 37}, {}, 118 * 4 + 2, "2025-03-30 03:00 CEST", ""},
      // 00:59:60 CET: the minute of the leap second has one pulse more.
      {"leap second",
       {2016, 12, 31, 23, 57, 58, 37},
       {1483228800},
       118 * 4 + 2 + 2,
       "2017-01-01 01:00 CET",
       ""},
      {"year 10000",
       {9999, 12, 31, 22, 57, 58, 37},
       {},
       118 * 2 + 2,
       "9999-12-31 23:59 CET",
       "the clock has reached 10000-01-01 00:00:00; dates end with 9999"},
  };
  struct Run {
    std::vector<RecordedWrite> writes;
    std::string log;
    std::string error;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunSettings settings;
    settings.frame_kind = FrameKind::kStandard;
    settings.minutes = 4;
    settings.leap_seconds = c.leap_seconds;
    const auto run = [&](ProgramClock& clock) {
      std::FILE* log = tmpfile();
      LogConsole console(log, stderr);
      RecordingPort port;
      LinuxMachine machine(clock, console, port, "", settings);
      Run result;
      try {
        EXPECT_EQ(machine.Run(), 0);
      } catch (const std::runtime_error& e) {
        result.error = e.what();
      }
      result.writes = port.writes;
      std::rewind(log);
      for (int ch; (ch = std::fgetc(log)) != EOF;) result.log += static_cast<char>(ch);
      std::fclose(log);
      return result;
    };
    EveryTickClock every_tick(MicrosOf(c.universal));
    FastClock fast(MicrosOf(c.universal));
    const Run reference = run(every_tick);
    const Run skipping = run(fast);
    ASSERT_EQ(reference.writes.size(), c.writes);
    EXPECT_EQ(reference.error, c.error);
    EXPECT_NE(reference.log.find(c.in_log), std::string::npos) << reference.log;
    EXPECT_EQ(skipping.writes, reference.writes);
    EXPECT_EQ(skipping.log, reference.log);
    EXPECT_EQ(skipping.error, reference.error);
    EXPECT_GT(every_tick.waits, 6000);
  }
}

}  // namespace
}  // namespace minutemark
