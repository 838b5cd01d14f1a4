#include "machine/linux/ports/vcd_trace.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "machine/linux/ports/parport_lookup.h"
#include "machine/linux/system/system_error.h"
#include "machine/local_time.h"

namespace minutemark {
namespace {

// Before the first write the port's value is unknown. The trace shows the
// idle level (D0 and D1 high, no pulse) rather than 'x': sigrok reads 'x' as
// 0, which would show a pulse that was never sent and hide the first edge.
constexpr std::uint8_t kAssumedLevel = 3;
constexpr int kDataLines = 8;
constexpr char kPulseId = 'p';
// The port keeps its last level after the program, so the trace may show it
// this long even when the run ends at once; no longer than the shortest pulse.
constexpr std::int64_t kLeastFinalHold = 100'000;  // us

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
       " D0 is low: the carrier reduced. $end\n";
  h += "$timescale 1 us $end\n";
  for (int line = 0; line < kDataLines; ++line) {
    h += "$var wire 1 ";
    h += LineId(line);
    h += " D" + std::to_string(line) + " $end\n";
  }
  h += "$var wire 1 ";
  h += kPulseId;
  h += " pulse $end\n";
  h += "$enddefinitions $end\n";
  h += "#0\n$dumpvars\n";
  for (int line = 0; line < kDataLines; ++line) {
    h += (kAssumedLevel >> line & 1) ? '1' : '0';
    h += LineId(line);
    h += '\n';
  }
  h += IsPulse(kAssumedLevel) ? '1' : '0';
  h += kPulseId;
  h += "\n$end\n";
  return h;
}

timespec SteadyNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

std::int64_t MicrosBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * std::int64_t{1'000'000} + (to.tv_nsec - from.tv_nsec) / 1000;
}

}  // namespace

VcdTraceOutput::VcdTraceOutput(const std::string& path, const TraceOrigin& origin,
                               std::unique_ptr<PortOutput> next)
    : path_(path),
      next_(std::move(next)),
      start_micros_(origin.start_micros),
      shown_level_(kAssumedLevel),
      last_record_steady_(SteadyNow()) {
  fd_ = UniqueFd(::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666));
  if (!fd_) {
    const int error = errno;
    throw SystemError(error, "cannot create trace file " + path);
  }
  Append(Header(origin));
}

VcdTraceOutput::~VcdTraceOutput() {
  // The program's clock is not at hand here, so the time since the last
  // record comes from the steady clock. A clock that jumps instead of waiting
  // (--fast) has hardly moved then, and a reader sees a level only from one
  // sample after its change: hence the least hold.
  const std::int64_t since = MicrosBetween(last_record_steady_, SteadyNow());
  const std::int64_t end = last_time_ + std::max(since, kLeastFinalHold);
  try {
    Append(TimeStamp(end));
  } catch (const std::system_error&) {
    // The trace stays whole without its end stamp.
  }
}

void VcdTraceOutput::Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) {
  std::string record;
  const std::int64_t time = std::max(micros - start_micros_, last_time_);
  if (time != last_time_) record += TimeStamp(time);
  for (int line = 0; line < kDataLines; ++line) {
    const int bit = value >> line & 1;
    if (bit == (shown_level_ >> line & 1)) continue;
    record += bit ? '1' : '0';
    record += LineId(line);
    record += '\n';
  }
  if (IsPulse(value) != IsPulse(shown_level_)) {
    record += IsPulse(value) ? '1' : '0';
    record += kPulseId;
    record += '\n';
  }
  // A write that changes no line leaves no trace in a value change dump.
  if (value != shown_level_) {
    Append(record);
    last_time_ = time;
    last_record_steady_ = SteadyNow();
    shown_level_ = value;
  }
  next_->Write(address, value, micros);
}

void VcdTraceOutput::Append(const std::string& text) {
  if (const int error = WriteAll(fd_.get(), text.data(), text.size()); error != 0) {
    throw SystemError(error, "cannot write trace file " + path_);
  }
}

}  // namespace minutemark
