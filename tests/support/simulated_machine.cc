/*
 * Runs a program in virtual time: RunFor calls it, the overrides answer its questions about time,
 * zone and keys, and KeyPoll alone moves the clock. now_ includes the clock's jumps and monotonic_
 * leaves them out, so a moment set on the clock becomes a deadline by adding its distance from
 * now_ to monotonic_. A run ends when the program returns or by an exception that unwinds it to
 * RunFor: ProgramEnded from EndProgram, or TimeLimitReached from KeyPoll.
 */
#include "tests/support/simulated_machine.h"

#include <algorithm>

#include "control/program.h"
#include "machine/command_word.h"
#include "machine/program_ended.h"

namespace minutemark {
namespace {

struct TimeLimitReached {};

}  // namespace

SimulatedMachine::SimulatedMachine(const LocalDateTime& start, std::int64_t step_micros)
    : start_(MicrosOf(start)), now_(start_), monotonic_(start_), step_micros_(step_micros) {}

void SimulatedMachine::ScheduleKey(std::int64_t at, KeyText key) { keys_.push_back({at, key}); }

void SimulatedMachine::ScheduleClockStep(std::int64_t at, std::int64_t delta, bool foreseen) {
  clock_steps_.push_back({at, delta, foreseen});
}

SimulatedMachine::RunResult SimulatedMachine::RunFor(std::int64_t duration) {
  return RunFor(duration, [this] { RunProgram(*this, kDcf77Code, kDcf77Seconds, frame_kind_); });
}

SimulatedMachine::RunResult SimulatedMachine::RunFor(std::int64_t duration,
                                                     const std::function<void()>& program) {
  // Only the run's own count starts again; the clock, the keys left and the logs carry over, so a
  // second run goes on where the first stopped.
  advanced_ = 0;
  run_length_ = duration;
  try {
    program();
  } catch (const ProgramEnded& ended) {
    return {true, ended.exit_status};
  } catch (const TimeLimitReached&) {
  }
  return {false, 0};
}

std::int64_t SimulatedMachine::NextForeseenStep() const {
  std::int64_t next = kNoDeadline;
  for (const ClockStep& step : clock_steps_) {
    if (step.delta != 0 && step.foreseen) next = std::min(next, monotonic_ + (step.at - now_));
  }
  return next;
}

CommandText SimulatedMachine::CommandWord() {
  return CommandWordOf(TextView(command_tail_.data(), command_tail_.size()));
}

LocalZone SimulatedMachine::ZoneOf(std::int64_t universal) const {
  LocalZone zone;
  for (const ZoneChange& change : zone_changes_) {
    // The last change already begun wins, so the list must be in time order.
    if (change.from <= universal) zone = change.zone;
  }
  return zone;
}

LocalDateTime SimulatedMachine::Local(std::int64_t clock, bool rounded) const {
  // Round first: the zone is the one in force at the rounded moment.
  const CivilMoment moment =
      leap_timeline_.Civil(rounded ? RoundedSecond(clock) * 1'000'000 : clock);
  const std::int64_t universal = moment.posix_micros;
  LocalDateTime local =
      LocalDateTimeOf(universal + ZoneOf(universal).utc_offset_minutes * 60'000'000LL);
  if (moment.leap_second) local.second = 60;
  return local;
}

std::int64_t SimulatedMachine::RoundedNow() const {
  return leap_timeline_.Civil(RoundedSecond(now_) * 1'000'000).posix_micros;
}

DateString SimulatedMachine::DateText() { return DateTextOf(Local(now_, true)); }

TimeString SimulatedMachine::TimeText() { return TimeTextOf(Local(now_, true)); }

MonotonicMicros SimulatedMachine::NextSecondTurn() {
  // The rounded second turns at every half second of the clock.
  const std::int64_t half = RoundedSecond(now_) * 1'000'000 + 500'000;
  // With the clock at 12.7 s the rounded second is 13, so the turn comes at 13.5, 0.8 s ahead.
  return std::min(monotonic_ + (half - now_), NextForeseenStep());
}

LocalZone SimulatedMachine::ZoneAt(std::int16_t minutes_ahead) {
  // Rounding comes before the cut to the minute: at 12:34:59.6 the minute is already 12:35, and 1
  // minute ahead is 12:36.
  const std::int64_t minute_start = FloorDiv(RoundedNow(), 60'000'000) * 60'000'000;
  return ZoneOf(minute_start + minutes_ahead * 60'000'000LL);
}

LeapSecondAhead SimulatedMachine::NextLeapSecond() {
  return leap_timeline_.NextAfter(FloorDiv(RoundedNow(), 60'000'000) * 60);
}

bool SimulatedMachine::TakeDueKey(KeyText& key) {
  auto due = std::find_if(keys_.begin(), keys_.end(),
                          [this](const ScheduledKey& k) { return k.at <= now_; });
  if (due == keys_.end()) return false;
  key = due->key;
  keys_.erase(due);
  ++keys_taken_;
  return true;
}

KeyText SimulatedMachine::KeyPoll(MonotonicMicros wake_by) {
  KeyText key;
  if (TakeDueKey(key)) return key;
  // Up to the first moment at which anything the program reads can change.
  std::int64_t until = std::min(wake_by, NextSecondTurn());
  // The extra microsecond carries the count past the limit: with 4000 of 5000 used and a longer
  // wait asked for, the wait is 1001 and 5001 ends the run below. A wait ending exactly at the
  // limit still returns.
  if (run_length_ - advanced_ < until - monotonic_)
    until = monotonic_ + (run_length_ - advanced_) + 1;
  for (const ScheduledKey& k : keys_) until = std::min(until, monotonic_ + (k.at - now_));
  if (until <= monotonic_) until = monotonic_ + step_micros_;
  // Counted before the clock steps are applied, so a jump uses up none of the run.
  advanced_ += until - monotonic_;
  now_ += until - monotonic_;
  monotonic_ = until;
  // An unforeseen step does not shorten the wait, so it is applied at the first wake at or after
  // its moment.
  for (ClockStep& step : clock_steps_) {
    if (step.delta != 0 && now_ >= step.at) {
      now_ += step.delta;
      step.delta = 0;  // each step happens once
    }
  }
  if (advanced_ > run_length_) throw TimeLimitReached{};
  // Looked for again after the steps, since a forward jump can make a key due at once.
  TakeDueKey(key);
  return key;
}

void SimulatedMachine::PortWrite(std::uint16_t address, std::uint8_t byte) {
  port_log_.push_back({now_, address, byte});
  if (port_observer_) port_observer_(port_log_.back());
}

void SimulatedMachine::EndProgram() { throw ProgramEnded{0}; }

}  // namespace minutemark
