#include "platform/linux/ports/vcd_trace.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

#include "machine/local_time.h"
#include "platform/linux/ports/parport_lookup.h"
#include "platform/linux/system/printable.h"
#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

// Before the first write the port's value is unknown. The trace shows the
// idle level (D0 and D1 high, no pulse) rather than 'x': sigrok reads 'x' as
// 0, which would show a pulse that was never sent and hide the first edge.
constexpr std::uint8_t kAssumedLevel = 3;
constexpr int kDataLines = 8;
constexpr char kPulseId = 'p';
constexpr char kPhaseId = 'q';
// The port keeps its last level after the program, so the trace may show it
// this long even when the run ends at once; no longer than the shortest pulse.
constexpr std::int64_t kLeastFinalHold = 100'000;  // us
// The program clock and the steady scale are read a moment apart, so they
// disagree by a little; more than this is the clock being set.
constexpr std::int64_t kLeastStep = 10'000;         // us
constexpr int kNotedSteps = 16;                     // the closing comment stays short
constexpr std::int64_t kCheckInterval = 1'000'000;  // us between looks for a deleted file

// Without O_NONBLOCK, opening a FIFO that no program reads would wait for a
// reader before the screen, silently; with it the open fails at once.
OutputFile OpenTraceFile(const std::string& path) {
  try {
    return OutputFile(path, "cannot create trace file", "", O_NONBLOCK);
  } catch (const SystemError& e) {
    if (e.code().value() != ENXIO) throw;
    throw SystemError(ENXIO, "cannot open trace FIFO " + path, "start the reader first",
                      "no program reads it");
  }
}

char LineId(int line) { return static_cast<char>('a' + line); }  // D0 'a' ... D7 'h'
bool IsPulse(std::uint8_t level) { return (level & 1) == 0; }

// "#<time>\n", built by appending: a text put in front of a number's string
// makes GCC see an overlapping copy of unbounded length (-Wrestrict at -O3).
std::string TimeStamp(std::int64_t time) {
  std::string stamp(1, '#');
  stamp += std::to_string(time);
  stamp += '\n';
  return stamp;
}

// "2024-12-31 23:57:58.000000 +0100", in the local zone (TZ).
std::string LocalTimeText(std::int64_t micros) {
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(micros, 1'000'000));
  const long fraction = static_cast<long>(micros - seconds * std::int64_t{1'000'000});
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char date[32];
  std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &local);
  char zone[16];
  std::strftime(zone, sizeof(zone), "%z", &local);
  char text[64];
  std::snprintf(text, sizeof(text), "%s.%06ld %s", date, fraction, zone);
  return text;
}

std::string Header(const TraceOrigin& origin) {
  const std::string start = LocalTimeText(origin.start_micros);
  std::string h;
  h += "$date " + start + " $end\n";
  h += "$version " + origin.program + " $end\n";
  h += "$comment Port writes to the data register at " + HexAddress(origin.address) +
       ". Time 0 is " + start + " local time, " + std::to_string(origin.start_micros) +
       " us after the Unix epoch, on the clock the program reads. Until the first write the"
       " lines show the idle level 3; the port's real value then is unknown. pulse is 1 while"
       " D0 is low: the carrier reduced.";
  if (origin.phase_wire) {
    h += " phase is each second's phase symbol from the second's start: WWVB's PM bit (the"
         " carrier inverted from 0.1 s into the second), DCF77's 1 (its chip sequence"
         " complemented).";
  }
  h += " $end\n";
  h += "$timescale 1 us $end\n";
  for (int line = 0; line < kDataLines; ++line) {
    h += "$var wire 1 ";
    h += LineId(line);
    h += " D" + std::to_string(line) + " $end\n";
  }
  h += "$var wire 1 ";
  h += kPulseId;
  h += " pulse $end\n";
  if (origin.phase_wire) {
    h += "$var wire 1 ";
    h += kPhaseId;
    h += " phase $end\n";
  }
  h += "$enddefinitions $end\n";
  h += "#0\n$dumpvars\n";
  for (int line = 0; line < kDataLines; ++line) {
    h += (kAssumedLevel >> line & 1) ? '1' : '0';
    h += LineId(line);
    h += '\n';
  }
  h += IsPulse(kAssumedLevel) ? '1' : '0';
  h += kPulseId;
  h += '\n';
  if (origin.phase_wire) {
    h += '0';
    h += kPhaseId;
    h += '\n';
  }
  h += "$end\n";
  return h;
}

// "-30.000012" seconds from microseconds.
std::string SignedSeconds(std::int64_t micros) {
  char text[32];
  const std::int64_t size = micros < 0 ? -micros : micros;
  std::snprintf(text, sizeof(text), "%s%lld.%06lld", micros < 0 ? "-" : "+",
                static_cast<long long>(size / 1'000'000), static_cast<long long>(size % 1'000'000));
  return text;
}

}  // namespace

VcdTraceOutput::VcdTraceOutput(const std::string& path, const TraceOrigin& origin,
                               ProgramClock& clock, std::unique_ptr<PortOutput> next,
                               TraceNotice notice)
    : path_(path),
      file_(OpenTraceFile(path)),
      header_(Header(origin)),
      notice_(std::move(notice)),
      holds_back_(clock.Jumps()),
      next_(std::move(next)),
      clock_(clock),
      start_micros_(origin.start_micros),
      steady_to_time_(clock.NowMicros() - origin.start_micros - clock.SteadyMicros()),
      shown_level_(kAssumedLevel),
      phase_wire_(origin.phase_wire) {
  // Writes wait as before: a pipe's reader sets the pace.
  SystemCalls& calls = file_.fd().calls();
  const int fd = file_.fd().get();
  calls.Fcntl(fd, F_SETFL, calls.Fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
}

void VcdTraceOutput::Begin() {
  if (file_.begun()) return;
  next_->Begin();
  file_.Begin();
  Append(header_);
  header_.clear();
  Flush();  // a file that cannot be written fails the setup
}

VcdTraceOutput::~VcdTraceOutput() {
  if (!file_.begun()) return;
  // A clock that jumps instead of waiting (--fast) has hardly moved since the
  // last record, and a reader sees a level only from one sample after its
  // change: hence the least hold.
  const std::int64_t end =
      std::max(clock_.SteadyMicros() + steady_to_time_, last_time_ + kLeastFinalHold);
  std::string closing = TimeStamp(end);
  if (steps_ > 0) {
    closing += "$comment The clock the program reads was set " + std::to_string(steps_) +
               " time(s) during the run; the times above keep the real spacing of the changes."
               " Its readings after the steps:" +
               step_notes_ + (steps_ > kNotedSteps ? " ..." : "") + " $end\n";
  }
  try {
    Append(closing);
    Flush();
  } catch (const std::system_error&) {
    // The trace stays whole without its end stamp.
  }
}

void VcdTraceOutput::Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) {
  Begin();
  // A write that changes no line leaves no trace in a value change dump.
  if (value != shown_level_) {
    Record record;
    const std::int64_t time = RecordTime(record);
    for (int line = 0; line < kDataLines; ++line) {
      const int bit = value >> line & 1;
      if (bit != (shown_level_ >> line & 1)) record.Change(bit != 0, LineId(line));
    }
    if (IsPulse(value) != IsPulse(shown_level_)) record.Change(IsPulse(value), kPulseId);
    const bool reached_file = Append(record.view());
    NoteStep(time, micros, micros - start_micros_ - time - clock_.GainedMicros());
    last_time_ = time;
    shown_level_ = value;
    if (reached_file) CheckStillThere(time);
  }
  next_->Write(address, value, micros);
}

std::int64_t VcdTraceOutput::RecordTime(Record& record) {
  const std::int64_t time = std::max(clock_.SteadyMicros() + steady_to_time_, last_time_);
  if (time != last_time_) record.Stamp(time);
  return time;
}

void VcdTraceOutput::PhaseSecond(bool bit, std::int64_t micros) {
  if (phase_wire_ && bit != shown_phase_) {
    Begin();
    Record record;
    const std::int64_t time = RecordTime(record);
    record.Change(bit, kPhaseId);
    Append(record.view());
    last_time_ = time;
    shown_phase_ = bit;
  }
  next_->PhaseSecond(bit, micros);
}

void VcdTraceOutput::NoteStep(std::int64_t time, std::int64_t micros, std::int64_t drift) {
  // Against the record before: a clock slewed or smeared drifts by far less
  // between two records than a step moves it.
  const std::int64_t step = drift - std::exchange(drift_, drift);
  if (step > -kLeastStep && step < kLeastStep) return;
  if (++steps_ > kNotedSteps) return;
  if (steps_ > 1) step_notes_ += ';';
  step_notes_ += " #" + std::to_string(time) + " " + LocalTimeText(micros) + " (" +
                 SignedSeconds(step) + " s)";
}

void VcdTraceOutput::CheckStillThere(std::int64_t time) {
  // A look now and then, as records reach the file: once a second of the
  // trace at most. Records held back are looked after at each write of
  // them, which a jumping clock makes a few a second of its run, not one
  // every second of the trace.
  if (gone_ || time - last_check_ < kCheckInterval) return;
  last_check_ = time;
  if (!file_.Unlinked()) return;
  gone_ = true;
  const std::string line =
      "the trace file " + Printable(path_) + " is gone (deleted); the pulses go on";
  if (notice_) {
    notice_(line);
  } else {
    std::fprintf(stderr, "minutemark: %s\n", line.c_str());
  }
}

void VcdTraceOutput::Flush() {
  if (held_.empty()) return;
  const int error = WriteAll(file_.fd(), held_.data(), held_.size());
  held_.clear();  // kept allocated for the next records
  if (error != 0) throw SystemError(error, "cannot write trace file " + path_);
}

bool VcdTraceOutput::Append(std::string_view text) {
  if (holds_back_) {
    held_ += text;
    if (held_.size() < kHeldBytes) return false;
    Flush();
    return true;
  }
  if (const int error = WriteAll(file_.fd(), text.data(), text.size()); error != 0) {
    throw SystemError(error, "cannot write trace file " + path_);
  }
  return true;
}

}  // namespace minutemark
