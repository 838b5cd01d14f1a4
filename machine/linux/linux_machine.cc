#include "machine/linux/linux_machine.h"

#include <algorithm>
#include <utility>

#include "control/program.h"
#include "machine/command_word.h"
#include "machine/linux/signals.h"
#include "machine/local_time.h"
#include "machine/program_ended.h"

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerHundredth = 10'000;

std::int64_t NextHundredth(std::int64_t micros) {
  return (FloorDiv(micros, kMicrosPerHundredth) + 1) * kMicrosPerHundredth;
}

// The clock texts name the rounded second, which turns at each half second.
std::int64_t NextHalfSecond(std::int64_t micros) {
  return (RoundedSecond(micros) * 100 + 50) * kMicrosPerHundredth;
}

}  // namespace

LinuxMachine::LinuxMachine(ProgramClock& clock, Console& console, PortOutput& port,
                           std::string command_tail, RunSettings settings)
    : clock_(clock),
      console_(console),
      port_(port),
      command_tail_(std::move(command_tail)),
      settings_(settings) {}

int LinuxMachine::Run() {
  try {
    RunProgram(*this, settings_.frame_kind);
  } catch (const ProgramEnded& ended) {
    return ended.exit_status;
  }
}

CommandText LinuxMachine::CommandWord() {
  return CommandWordOf(TextView(command_tail_.data(), command_tail_.size()));
}

DateString LinuxMachine::DateText() {
  const std::int64_t now = clock_.NowMicros();
  ReadingHoldsUntil(NextHalfSecond(now));
  return local_.DateText(now);
}

TimeString LinuxMachine::TimeText() {
  const std::int64_t now = clock_.NowMicros();
  ReadingHoldsUntil(NextHalfSecond(now));
  return local_.TimeText(now);
}

float LinuxMachine::SecondsCounter() {
  const std::int64_t now = clock_.NowMicros();
  ReadingHoldsUntil(NextHundredth(now));
  return local_.SecondsCounter(now);
}

LocalZone LinuxMachine::ZoneAt(std::int16_t minutes_ahead) {
  const std::int64_t now = clock_.NowMicros();
  ReadingHoldsUntil(NextHalfSecond(now));  // the minute of the rounded second, no sooner
  return local_.ZoneOfMinute(now, minutes_ahead);
}

KeyText LinuxMachine::KeyPoll() {
  if (EndRequested()) EndProgram();
  KeyReader& keys = console_.keys();
  if (auto key = keys.Take(clock_.NowMicros())) return *key;
  // Drawn here, after the port writes that follow a change of the clock
  // texts, so that terminal output never delays an edge.
  DrawIfChanged();
  const std::int64_t now = clock_.NowMicros();
  const bool skip = clock_.Jumps() && readings_hold_until_ != INT64_MAX;
  const std::int64_t tick = skip ? readings_hold_until_ : NextHundredth(now);
  readings_hold_until_ = INT64_MAX;
  const std::int64_t deadline = std::min(tick, keys.decide_at());
  if (clock_.WaitUntil(deadline, keys.fd())) keys.ReadWaiting(clock_.NowMicros());
  if (EndRequested()) EndProgram();
  if (auto key = keys.Take(clock_.NowMicros())) return *key;
  return KeyText();
}

void LinuxMachine::PortWrite(std::uint16_t address, std::uint8_t byte) {
  port_.Write(address, byte, clock_.NowMicros());
  if (++port_writes_ == settings_.end_after_port_writes) EndProgram();
}

void LinuxMachine::EndProgram() {
  DrawIfChanged();  // the screen stays as the program left it
  throw ProgramEnded{0};
}

void LinuxMachine::DrawIfChanged() {
  if (drawn_ && screen().revision() == drawn_revision_) return;
  console_.Draw(screen());
  drawn_revision_ = screen().revision();
  drawn_ = true;
}

}  // namespace minutemark
