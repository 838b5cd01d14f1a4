#include "platform/linux/linux_machine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "control/program.h"
#include "control/transmitter.h"
#include "machine/command_word.h"
#include "machine/local_time.h"
#include "machine/program_ended.h"
#include "platform/linux/frame_log.h"
#include "platform/linux/signals.h"

namespace minutemark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerHundredth = 10'000;
// Below the program's four rows and the clock's health on row 6.
constexpr int kZoneRow = 5;
constexpr int kZoneNoticeRow = 7;
// The longest wait: a clock set back meanwhile leaves the readings' moments
// far ahead, and keys and signals are taken when they come anyway.
constexpr std::int64_t kLongestWait = kMicrosPerSecond;

// The clock texts name the rounded second, which turns at each half second.
std::int64_t NextHalfSecond(std::int64_t micros) {
  return (RoundedSecond(micros) * 100 + 50) * kMicrosPerHundredth;
}

}  // namespace

LinuxMachine::LinuxMachine(ProgramClock& clock, Console& console, PortOutput& port,
                           std::string command_tail, RunSettings settings)
    : clock_(clock),
      console_(console),
      shows_screen_(console.ShowsScreen()),
      port_(port),
      command_tail_(std::move(command_tail)),
      settings_(std::move(settings)),
      timeline_(settings_.leap_seconds, clock_.NowMicros()),
      years_start_(YearStartMicros(1).value_or(INT64_MIN)),
      years_end_(YearStartMicros(10000).value_or(INT64_MAX)) {}

int LinuxMachine::Run() {
  try {
    RunProgram(*this, TraitsOf(settings_.code), SecondsOf(settings_.code), settings_.frame_kind,
               &hook_);
  } catch (const ProgramEnded& ended) {
    port_.Flush();  // a failure to write what was held back fails the run
    return ended.exit_status;
  }
}

CommandText LinuxMachine::CommandWord() {
  return CommandWordOf(TextView(command_tail_.data(), command_tail_.size()));
}

CivilMoment LinuxMachine::RoundedAt(std::int64_t now) const {
  return timeline_.Civil(RoundedSecond(now) * kMicrosPerSecond);
}

void LinuxMachine::RoundTo(std::int64_t now) {
  const std::int64_t second = RoundedSecond(now) * kMicrosPerSecond;
  rounded_from_ = second - kMicrosPerSecond / 2;
  rounded_holds_until_ = second + kMicrosPerSecond / 2;
  rounded_ = timeline_.Civil(second);
}

// The date text has four-digit years: after 9999-12-31 it would show the
// year 10000 as 0000, and the weekday of a year 0 would be wrong. The run
// ends instead, at the first date read there: the time text has no year, so
// the pulse of second 00 that closes the last minute still goes out.
DateString LinuxMachine::DateText() {
  const CivilMoment& second = RoundedNow();
  if (second.posix_micros >= years_end_) {
    throw std::runtime_error("the clock has reached 10000-01-01 00:00:00; dates end with 9999");
  }
  if (second.posix_micros < years_start_) {
    throw std::runtime_error("the clock is before 0001-01-01 00:00:00; dates begin with 0001");
  }
  if (date_for_ != rounded_from_) {
    date_text_ = local_.DateText(second);
    date_for_ = rounded_from_;
  }
  return date_text_;
}

TimeString LinuxMachine::TimeText() {
  const CivilMoment& second = RoundedNow();
  if (time_for_ != rounded_from_) {
    time_text_ = local_.TimeText(second);
    time_for_ = rounded_from_;
  }
  return time_text_;
}

MonotonicMicros LinuxMachine::NextSecondTurn() {
  const std::int64_t now = clock_.NowMicros();
  // Within the rounded second read last, its end is the next half second.
  const std::int64_t half = now >= rounded_from_ && now < rounded_holds_until_
                                ? rounded_holds_until_
                                : NextHalfSecond(now);
  const std::int64_t turn = std::min(half, clock_.MayJumpAfter(now));
  return clock_.SteadyMicros() + (turn - now);
}

LocalZone LinuxMachine::ZoneAt(std::int16_t minutes_ahead) {
  // The minute of the rounded second, no sooner.
  return local_.ZoneOfMinute(RoundedNow().posix_micros, minutes_ahead);
}

std::int8_t LinuxMachine::Dut1Tenths(std::int16_t minutes_ahead) {
  if (!settings_.dut1_given) return 0;
  // Counted on the rounded second, as the clock texts are, and the leap
  // second of the minute read now or one of those before the minute asked.
  int passed = timeline_.PassedBy(RoundedSecond(clock_.NowMicros()) * kMicrosPerSecond);
  const LeapSecondAhead leap = NextLeapSecond();
  if (leap.sign != 0 && leap.minutes < minutes_ahead) passed += leap.sign;
  // The options keep the sum within the code's range; the clamp is for the
  // DUT1 that a leap second not known at the start would carry out of it.
  return static_cast<std::int8_t>(std::clamp(settings_.dut1_tenths + 10 * passed, -9, 9));
}

LeapSecondAhead LinuxMachine::NextLeapSecond() {
  return timeline_.NextAfter(FloorDiv(RoundedNow().posix_micros, 60 * kMicrosPerSecond) * 60);
}

KeyText LinuxMachine::KeyPoll(MonotonicMicros wake_by) {
  if (EndRequested()) EndProgram();
  // The Escape delay runs on the steady scale: an Escape read just before the
  // clock is set back must not wait for the clock to make up the step.
  KeyReader& keys = console_.keys();
  // Both clocks read once before the wait, together, so that the deadlines
  // taken from either land on the same instant.
  std::int64_t now = clock_.NowMicros();
  std::int64_t steady = clock_.SteadyMicros();
  if (auto key = keys.Take(steady)) return *key;
  // Drawn here, after the port writes that follow a change of the clock
  // texts, so that terminal output never delays an edge.
  DrawIfChanged();
  if (MinutesOver(now)) EndProgram();
  std::int64_t deadline =
      std::min({readings_hold_until_, clock_.MayJumpAfter(now), now + kLongestWait});
  readings_hold_until_ = INT64_MAX;
  if (wake_by != kNoDeadline) deadline = std::min(deadline, now + (wake_by - steady));
  if (keys.decide_at() != std::numeric_limits<std::int64_t>::max()) {
    deadline = std::min(deadline, now + (keys.decide_at() - steady));
  }
  const bool key_ready = clock_.WaitUntil(deadline, keys.fd());
  now = clock_.NowMicros();
  steady = clock_.SteadyMicros();
  if (key_ready) keys.ReadWaiting(steady);
  if (EndRequested()) EndProgram();
  if (MinutesOver(now)) EndProgram();
  if (auto key = keys.Take(steady)) return *key;
  return KeyText();
}

void LinuxMachine::PortWrite(std::uint16_t address, std::uint8_t byte) {
  const std::int64_t now = clock_.NowMicros();
  port_.Write(address, byte, now);
  if (settings_.minutes > 0 && (!written_ || now >= minutes_end_not_before_) &&
      MinutesSent(now, byte)) {
    EndProgram();
  }
}

void LinuxMachine::PhaseSecond(bool bit) {
  if (settings_.phase) port_.PhaseSecond(bit, clock_.NowMicros());
}

bool LinuxMachine::MinutesSent(std::int64_t now, std::uint8_t byte) {
  // The first write begins the first minute, at its second 00. Counted on
  // the civil scale, every minute is 60 seconds long, whatever the zone does
  // meanwhile; a leap second shares its count with the one before it.
  const std::int64_t second = FloorDiv(RoundedAt(now).posix_micros, kMicrosPerSecond);
  if (!written_) {
    first_second_ = second;
    // Leap seconds only make the civil minutes longer on the clock.
    minutes_end_not_before_ = now + 60 * kMicrosPerSecond * settings_.minutes;
  }
  written_ = true;
  return byte == kIdleLevel && second - first_second_ >= 60LL * settings_.minutes;
}

bool LinuxMachine::MinutesOver(std::int64_t now) const {
  // Not before the first write, nor without --minutes: no end then.
  if (now < minutes_end_not_before_) return false;
  const std::int64_t second = FloorDiv(RoundedAt(now).posix_micros, kMicrosPerSecond);
  return second - first_second_ > 60LL * settings_.minutes;
}

void LinuxMachine::EndProgram() {
  DrawIfChanged();  // the screen stays as the program left it
  throw ProgramEnded{0};
}

void LinuxMachine::MinuteHook::FilterMinute(MinuteShape& minute) {
  if (machine_.settings_.minute_filter) machine_.settings_.minute_filter->FilterMinute(minute);
}

void LinuxMachine::MinuteHook::MinuteBuilt(const MinuteShape& built, const CodeFacts& facts) {
  const TimeCodeTraits& code = TraitsOf(machine_.settings_.code);
  const std::string named = NamedMinuteText(code, facts);  // the zone looked up once
  if (machine_.shows_screen_) {
    machine_.WriteRow(kZoneRow, ZoneRowText(code, named, machine_.settings_.zone_name) +
                                    (machine_.settings_.phase_played ? "  phase on" : ""));
    if (!machine_.settings_.zone_notice.empty()) {
      machine_.WriteRow(kZoneNoticeRow, machine_.settings_.zone_notice);
    }
  }
  std::string line = FrameLogLine(code, built, named);
  if (line != machine_.logged_) machine_.pending_log_ = std::move(line);
}

void LinuxMachine::WriteRow(int row, std::string text) {
  // The whole row, and the cursor back where the program left it.
  const int cursor_row = screen().cursor_row();
  const int cursor_column = screen().cursor_column();
  text.resize(TextScreen::kColumns, ' ');
  MoveCursor(row, 1);
  WriteText(TextView(text.data(), text.size()), Ending::kNone);
  MoveCursor(cursor_row, cursor_column);
}

void LinuxMachine::DrawIfChanged() {
  if (!pending_log_.empty()) {
    console_.LogMinute(pending_log_);
    logged_ = std::move(pending_log_);
    pending_log_.clear();
  }
  if (drawn_ && screen().revision() == drawn_revision_) return;
  console_.Draw(screen());
  drawn_revision_ = screen().revision();
  drawn_ = true;
}

}  // namespace minutemark
