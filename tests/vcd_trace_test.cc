#include "platform/linux/ports/vcd_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "tests/support/hand_clock.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

struct PortWrite {
  std::uint16_t address;
  std::uint8_t value;
  std::int64_t micros;
  bool operator==(const PortWrite&) const = default;
};

// The real output behind the tee.
class RecordingOutput final : public PortOutput {
 public:
  RecordingOutput(std::vector<PortWrite>& writes, bool& destroyed)
      : writes_(writes), destroyed_(destroyed) {}
  ~RecordingOutput() override { destroyed_ = true; }
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override {
    writes_.push_back({address, value, micros});
  }
  // A phase symbol passed on, as the address 0 and the bit as the value.
  void PhaseSecond(bool bit, std::int64_t micros) override {
    writes_.push_back({0, static_cast<std::uint8_t>(bit), micros});
  }

 private:
  std::vector<PortWrite>& writes_;
  bool& destroyed_;
};

class VcdTraceTest : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};

  std::unique_ptr<VcdTraceOutput> Open(const std::string& path, bool phase_wire = false) {
    clock_.now = kStart;
    clock_.steady = 7'000'123;  // any origin
    auto trace = std::make_unique<VcdTraceOutput>(
        path, TraceOrigin{kStart, 0x378, "minutemark 9.9", phase_wire}, clock_,
        std::make_unique<RecordingOutput>(writes_, destroyed_));
    trace->Begin();
    return trace;
  }
  // A write at `micros` on the program clock, the clock running on its own.
  void WriteAt(VcdTraceOutput& trace, std::uint8_t value, std::int64_t micros,
               std::uint16_t address = 0x378) {
    clock_.steady += micros - clock_.now;
    clock_.now = micros;
    trace.Write(address, value, micros);
  }

  // 2024-12-31 23:57:58.000250 in Berlin (CET, UTC+1).
  static constexpr std::int64_t kStart = 1'735'685'878'000'250;
  testing::HandClock clock_;
  TempDir dir_;
  std::vector<PortWrite> writes_;
  bool destroyed_ = false;
};

const char kHeader[] =
    "$date 2024-12-31 23:57:58.000250 +0100 $end\n"
    "$version minutemark 9.9 $end\n"
    "$comment Port writes to the data register at 378h. Time 0 is 2024-12-31 23:57:58.000250"
    " +0100 local time, 1735685878000250 us after the Unix epoch, on the clock the program"
    " reads. Until the first write the lines show the idle level 3; the port's real value then"
    " is unknown. pulse is 1 while D0 is low: the carrier reduced. $end\n"
    "$timescale 1 us $end\n"
    "$var wire 1 a D0 $end\n"
    "$var wire 1 b D1 $end\n"
    "$var wire 1 c D2 $end\n"
    "$var wire 1 d D3 $end\n"
    "$var wire 1 e D4 $end\n"
    "$var wire 1 f D5 $end\n"
    "$var wire 1 g D6 $end\n"
    "$var wire 1 h D7 $end\n"
    "$var wire 1 p pulse $end\n"
    "$enddefinitions $end\n"
    "#0\n"
    "$dumpvars\n1a\n1b\n0c\n0d\n0e\n0f\n0g\n0h\n0p\n$end\n";

TEST_F(VcdTraceTest, RecordsChangedLinesAtProgramClockTimesAndForwardsEveryWrite) {
  const std::string path = dir_.path() + "/trace.vcd";
  auto trace = Open(path);
  EXPECT_EQ(ReadFile(path), kHeader);

  const std::vector<PortWrite> sent = {
      {0x378, 0, kStart + 4'500'123},     // pulse of a 0 bit
      {0x378, 3, kStart + 4'600'200},     // idle
      {0x378, 3, kStart + 5'000'000},     // no change: nothing to record
      {0x378, 0x82, kStart + 6'000'000},  // D1 and D7: any byte is traced
      {0x378, 3, kStart + 6'000'000},     // at the same time: no new stamp
  };
  for (const PortWrite& w : sent) WriteAt(*trace, w.value, w.micros, w.address);
  const std::string records =
      "#4500123\n0a\n0b\n1p\n"
      "#4600200\n1a\n1b\n0p\n"
      "#6000000\n0a\n1h\n1p\n"
      "1a\n0h\n0p\n";
  // Every record is in the file as soon as it is written.
  EXPECT_EQ(ReadFile(path), kHeader + records);
  EXPECT_EQ(writes_, sent);
}

// A code that keys the phase: a wire phase beside pulse, at each second's
// symbol when it changes; every symbol passed on to the output.
TEST_F(VcdTraceTest, APhaseWireShowsEachSecondsSymbolFromItsStart) {
  const std::string path = dir_.path() + "/trace.vcd";
  auto trace = Open(path, true);
  const std::string header = ReadFile(path);
  EXPECT_NE(header.find("$var wire 1 p pulse $end\n$var wire 1 q phase $end\n"), header.npos);
  EXPECT_NE(header.find("\n0p\n0q\n$end\n"), header.npos);

  auto second = [&](bool bit, std::int64_t micros) {
    clock_.steady += micros - clock_.now;
    clock_.now = micros;
    trace->PhaseSecond(bit, micros);
    trace->Write(0x378, 0, micros);
    WriteAt(*trace, 3, micros + 200'000);
  };
  second(true, kStart + 1'500'000);
  second(true, kStart + 2'500'000);  // the same symbol: no change
  second(false, kStart + 3'500'000);
  EXPECT_EQ(ReadFile(path).substr(header.size()),
            "#1500000\n1q\n0a\n0b\n1p\n#1700000\n1a\n1b\n0p\n"
            "#2500000\n0a\n0b\n1p\n#2700000\n1a\n1b\n0p\n"
            "#3500000\n0q\n0a\n0b\n1p\n#3700000\n1a\n1b\n0p\n");
  ASSERT_EQ(writes_.size(), 9u);
  EXPECT_EQ(writes_[3], (PortWrite{0, 1, kStart + 2'500'000}));
  // Without the wire the header and the changes are as for any code.
  auto plain = Open(dir_.path() + "/plain.vcd");
  plain->PhaseSecond(true, kStart);
  EXPECT_EQ(ReadFile(dir_.path() + "/plain.vcd"), kHeader);
}

// What a VCD reader needs of the changes: known wires and times that never go back.
void ExpectWellFormedChanges(const std::string& changes) {
  std::istringstream lines(changes);
  std::string line;
  long long last_time = 0;
  while (std::getline(lines, line)) {
    if (line[0] == '#') {
      const long long time = std::stoll(line.substr(1));
      EXPECT_GT(time, last_time) << line;
      last_time = time;
    } else {
      EXPECT_TRUE(line.size() == 2 && (line[0] == '0' || line[0] == '1') &&
                  ((line[1] >= 'a' && line[1] <= 'h') || line[1] == 'p'))
          << line;
    }
  }
}

TEST_F(VcdTraceTest, DestroyedInAPulseTheTraceIsWholeAndEndsWithTheLastLevelInView) {
  const std::string path = dir_.path() + "/trace.vcd";
  auto trace = Open(path);
  WriteAt(*trace, 0, kStart + 1'000'000);
  WriteAt(*trace, 3, kStart + 1'200'000);
  WriteAt(*trace, 0, kStart + 2'000'000);
  trace.reset();
  EXPECT_TRUE(destroyed_);

  const std::string text = ReadFile(path);
  ASSERT_EQ(text.compare(0, sizeof(kHeader) - 1, kHeader), 0);
  const std::string changes = text.substr(sizeof(kHeader) - 1);
  const std::string records = "#1000000\n0a\n0b\n1p\n#1200000\n1a\n1b\n0p\n#2000000\n0a\n0b\n1p\n";
  ASSERT_EQ(changes.compare(0, records.size(), records), 0) << changes;
  ExpectWellFormedChanges(changes);
  // Then the time the trace was closed, leaving the last level in view.
  const std::string end = changes.substr(records.size());
  ASSERT_EQ(end.find('\n'), end.size() - 1) << end;
  ASSERT_EQ(end[0], '#') << end;
  EXPECT_GE(std::stoll(end.substr(1)), 2'100'000);
}

// A clock set back (by hand, by NTP) or ahead between two pulses: the pulses
// after it keep their real length and distance, and the end says where the
// program clock stood.
TEST_F(VcdTraceTest, ASetClockKeepsTheRealSpacingAndIsNotedAtTheEnd) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {-30'000'000, " #2000000 2024-12-31 23:57:30.000250 +0100 (-30.000000 s) $end\n"},
      {-3'600'000'000, " #2000000 2024-12-31 22:58:00.000250 +0100 (-3600.000000 s) $end\n"},
      {3'600'000'000, " #2000000 2025-01-01 00:58:00.000250 +0100 (+3600.000000 s) $end\n"},
  };
  for (const auto& [step, note] : cases) {
    const std::string path = dir_.path() + "/trace.vcd";
    auto trace = Open(path);
    WriteAt(*trace, 0, kStart + 1'000'000);
    WriteAt(*trace, 3, kStart + 1'100'000);
    clock_.now += step;
    WriteAt(*trace, 0, kStart + 2'000'000 + step);
    WriteAt(*trace, 3, kStart + 2'200'000 + step);
    trace.reset();

    const std::string changes = ReadFile(path).substr(sizeof(kHeader) - 1);
    EXPECT_EQ(changes.substr(0, changes.find("$comment")),
              "#1000000\n0a\n0b\n1p\n#1100000\n1a\n1b\n0p\n"
              "#2000000\n0a\n0b\n1p\n#2200000\n1a\n1b\n0p\n#2300000\n")
        << step;
    ASSERT_NE(changes.find("$comment The clock the program reads was set 1 time(s)"),
              std::string::npos)
        << changes;
    EXPECT_EQ(changes.substr(changes.size() - note.size()), note);
  }
}

TEST_F(VcdTraceTest, AFileThatCannotBeMadeOrWrittenIsAnErrorAndReleasesTheOutput) {
  const std::pair<std::string, std::string> cases[] = {
      {dir_.path() + "/missing/trace.vcd",
       "cannot create trace file " + dir_.path() + "/missing/trace.vcd: No such file or directory"},
      {"/dev/full", "cannot write trace file /dev/full: No space left on device"},
  };
  for (const auto& [path, message] : cases) {
    destroyed_ = false;
    try {
      Open(path);
      ADD_FAILURE() << path;
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_TRUE(destroyed_) << path;
  }
}

// A trace whose file is deleted during the run says so once, and the
// writes go on to the output.
TEST_F(VcdTraceTest, AFileDeletedDuringTheRunIsSaidOnceAndThePulsesGoOn) {
  const std::string path = dir_.path() + "/trace.vcd";
  auto trace = Open(path);
  WriteAt(*trace, 2, kStart + 1'000'000);
  ::testing::internal::CaptureStderr();
  WriteAt(*trace, 3, kStart + 2'000'000);
  ASSERT_TRUE(std::filesystem::remove(path));
  for (int second = 3; second < 8; ++second)
    WriteAt(*trace, second % 2 ? 2 : 3, kStart + second * 1'000'000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "minutemark: the trace file " + path + " is gone (deleted); the pulses go on\n");
  EXPECT_EQ(writes_.size(), 7u);
}

// Held back on a jumping clock, the records reach the file in large writes:
// a deleted file is seen at the next of them, and said once.
TEST_F(VcdTraceTest, AFileDeletedDuringAFastRunIsSaidOnceItsHeldRecordsAreWritten) {
  const std::string path = dir_.path() + "/trace.vcd";
  clock_.jumps = true;
  auto trace = Open(path);
  WriteAt(*trace, 2, kStart + 1'000'000);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(std::filesystem::remove(path));
  // Each record holds some ten bytes: this many make two full writes.
  constexpr std::int64_t kWrites = 2 * VcdTraceOutput::kHeldBytes / 10;
  for (std::int64_t second = 2; second < kWrites; ++second)
    WriteAt(*trace, second % 2 ? 2 : 3, kStart + second * 1'000'000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "minutemark: the trace file " + path + " is gone (deleted); the pulses go on\n");
}

// Nobody set a clock that was slewed or smeared (it drifts from the steady
// scale a little at a time), nor one that put itself a second ahead for a
// leap second the system clock did not repeat: the trace notes no step.
TEST_F(VcdTraceTest, ASlewedClockAndAGainedLeapSecondAreNoSteps) {
  const std::string path = dir_.path() + "/trace.vcd";
  auto trace = Open(path);
  for (int second = 1; second <= 200; ++second) {
    clock_.steady += 1'000'000;
    clock_.now += 1'000'000 - 200;  // 200 ppm slow: 40 ms in all
    trace->Write(0x378, second % 2 ? 0 : 3, clock_.now);
  }
  clock_.now += 1'000'000;
  clock_.gained += 1'000'000;
  WriteAt(*trace, 0, clock_.now + 1'000'000);
  WriteAt(*trace, 3, clock_.now + 100'000);
  trace.reset();
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("$comment", sizeof(kHeader) - 1), std::string::npos)
      << text.substr(text.size() - 300);
}

// Until Begin (every output of the run open), a trace file that is there
// keeps its bytes and one that was not is not left behind.
TEST_F(VcdTraceTest, NothingIsCreatedOrEmptiedBeforeBegin) {
  const std::string kept = dir_.Put("kept.vcd", "old");
  const std::string made = dir_.path() + "/made.vcd";
  for (const std::string& path : {kept, made}) {
    VcdTraceOutput trace(path, TraceOrigin{kStart, 0x378, "minutemark 9.9"}, clock_,
                         std::make_unique<NullPortOutput>());
  }
  EXPECT_EQ(ReadFile(kept), "old");
  EXPECT_FALSE(std::filesystem::exists(made));
}

}  // namespace
}  // namespace minutemark
