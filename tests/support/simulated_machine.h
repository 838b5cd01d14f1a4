// A machine for tests: a virtual clock that moves only when the program
// waits, straight to the moment it waits for (or to the first moment before
// it at which a key, a step of the clock or a turn of the clock texts is
// due), keys and clock steps scripted at virtual times, a text screen and a
// log of port writes. Runs the real core as fast as the host allows, and
// every edge exactly at its instant.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "encoder/frame_layout.h"
#include "machine/local_time.h"
#include "machine/machine_services.h"
#include "machine/screen_model_services.h"
#include "platform/hosted/leap_timeline.h"

namespace minutemark {

class SimulatedMachine final : public ScreenModelServices {
 public:
  struct PortEvent {
    std::int64_t micros;  // virtual time of the write
    std::uint16_t address;
    std::uint8_t value;
  };
  struct PhaseEvent {
    std::int64_t micros;  // virtual time of the call
    bool bit;
  };
  struct RunResult {
    bool program_ended;  // through EndProgram; otherwise the time limit stopped it
    int exit_status;
  };

  // A change of the local zone at a moment of the machine's universal scale.
  struct ZoneChange {
    std::int64_t from;  // micros on the universal scale
    LocalZone zone;
  };

  // The clock starts at `start`. A poll that finds nothing to wait for (a
  // deadline already passed) takes `step_micros`, so no loop can stand still.
  // `start` is on the universal scale; local time adds the zone's offset,
  // which is 0 until SetZone says otherwise. The clock counts every second,
  // leap seconds too (none until SetLeapSeconds names them).
  explicit SimulatedMachine(const LocalDateTime& start, std::int64_t step_micros = 1000);

  void SetCommandTail(const std::string& tail) { command_tail_ = tail; }
  // The zone changes in time order; before the first one the offset is 0.
  void SetZone(std::vector<ZoneChange> changes) { zone_changes_ = std::move(changes); }
  // Leap seconds inserted before these midnights (seconds on the universal scale).
  void SetLeapSeconds(std::vector<std::int64_t> inserted) {
    leap_timeline_ = LeapTimeline(std::move(inserted), start_);
  }
  void SetDut1Tenths(std::int8_t tenths) { dut1_tenths_ = tenths; }
  void SetFrameKind(FrameKind kind) { frame_kind_ = kind; }
  // The key becomes readable once the clock has reached `at` (MicrosOf time).
  void ScheduleKey(std::int64_t at, KeyText key);
  // At `at`, the clock jumps by `delta` (a stepped or hand-set clock); the
  // monotonic count goes on. With `foreseen`, the machine wakes the program
  // at that moment, as a clock that knows its jumps does (a smeared leap
  // second); otherwise the program sees it when it next wakes.
  void ScheduleClockStep(std::int64_t at, std::int64_t delta, bool foreseen = true);
  // Called after every port write, with the screen as it stands then.
  void OnPortWrite(std::function<void(const PortEvent&)> observer) {
    port_observer_ = std::move(observer);
  }

  // Runs the whole program until it ends or the clock has advanced by
  // `duration` (clock steps not counted).
  RunResult RunFor(std::int64_t duration);
  // The same for a part of the program, e.g. the minute cycle alone.
  RunResult RunFor(std::int64_t duration, const std::function<void()>& program);
  // The same, up to the clock reading `until`.
  RunResult RunUntil(std::int64_t until) { return RunFor(until - now_); }

  std::int64_t now() const { return now_; }
  const std::vector<PortEvent>& port_log() const { return port_log_; }
  const std::vector<PhaseEvent>& phase_log() const { return phase_log_; }
  int keys_taken() const { return keys_taken_; }

  CommandText CommandWord() override;
  DateString DateText() override;
  TimeString TimeText() override;
  MonotonicMicros MonotonicNow() override { return monotonic_; }
  MonotonicMicros NextSecondTurn() override;
  LocalZone ZoneAt(std::int16_t minutes_ahead) override;
  LeapSecondAhead NextLeapSecond() override;
  std::int8_t Dut1Tenths(std::int16_t) override { return dut1_tenths_; }
  KeyText KeyPoll(MonotonicMicros wake_by) override;
  void PortWrite(std::uint16_t address, std::uint8_t byte) override;
  void PhaseSecond(bool bit) override { phase_log_.push_back({now_, bit}); }
  [[noreturn]] void EndProgram() override;

 private:
  struct ScheduledKey {
    std::int64_t at;
    KeyText key;
  };
  struct ClockStep {
    std::int64_t at;
    std::int64_t delta;
    bool foreseen;
  };
  // Takes the key due first, if any.
  bool TakeDueKey(KeyText& key);
  // The monotonic moment of the first foreseen step still to come.
  std::int64_t NextForeseenStep() const;
  LocalZone ZoneOf(std::int64_t universal) const;
  // The local reading of a moment of the clock, optionally rounded to the second.
  LocalDateTime Local(std::int64_t clock, bool rounded) const;
  // The universal second that the rounded reading `now_` names, as micros.
  std::int64_t RoundedNow() const;

  std::int64_t start_;
  std::int64_t now_;        // the clock, steps included
  std::int64_t monotonic_;  // the same origin, no steps
  std::int64_t step_micros_;
  std::int64_t advanced_ = 0;  // by steps since the run began
  std::int64_t run_length_ = std::numeric_limits<std::int64_t>::max();
  std::string command_tail_;
  std::vector<ScheduledKey> keys_;  // in the order scheduled
  std::vector<ClockStep> clock_steps_;
  std::vector<ZoneChange> zone_changes_;
  LeapTimeline leap_timeline_{{}, 0};
  std::int8_t dut1_tenths_ = 0;
  FrameKind frame_kind_ = FrameKind::kPlain;
  int keys_taken_ = 0;
  std::vector<PortEvent> port_log_;
  std::vector<PhaseEvent> phase_log_;
  std::function<void(const PortEvent&)> port_observer_;
};

}  // namespace minutemark
