// The machine services on Linux: the program's clock read as local time, the
// terminal as screen and keyboard, port writes handed to a PortOutput, the
// command word from the program's arguments.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "control/minute_filter.h"
#include "encoder/frame_layout.h"
#include "encoder/time_code.h"
#include "machine/local_time.h"
#include "machine/machine_services.h"
#include "machine/screen_model_services.h"
#include "platform/hosted/leap_timeline.h"
#include "platform/linux/console.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/ports/port_output.h"
#include "platform/linux/program_clock.h"

namespace minutemark {

// How a run goes beyond what the machine services say.
struct RunSettings {
  FrameKind frame_kind = FrameKind::kPlain;
  // End the program (exit 0) after this many whole minutes, at the first idle
  // level after the minute mark that closes the last of them (a decoder needs
  // that mark); 0: never. Decided on the program's clock, so it holds for
  // minutes of any length.
  int minutes = 0;
  // POSIX seconds of the UTC midnights after the leap seconds to insert. The
  // clock counts every second that passes; those it reads in a leap second
  // are named 23:59:60.
  std::vector<std::int64_t> leap_seconds;
  TimeCode code = TimeCode::kDcf77;
  // UT1 - UTC at the start, in tenths of a second, within the code's range;
  // without it DUT1 is 0 for the whole run.
  std::int8_t dut1_tenths = 0;
  bool dut1_given = false;
  // The zone whose time is sent, as row 5 names it, and the line on row 7
  // when it is not the code's own.
  std::string zone_name;
  std::string zone_notice;
  // The phase symbols of a code that keys them go to the port output
  // (PortOutput::PhaseSecond); false: amplitude only, the run as without them.
  bool phase = true;
  bool phase_played = false;  // a sound output keys it: the zone row says so
  // Each minute passes it between the encoder and the minute cycle; not owned.
  MinuteFilter* minute_filter = nullptr;
};

class LinuxMachine final : public ScreenModelServices {
 public:
  // `command_tail`: the program's words that are not options, joined by one blank.
  LinuxMachine(ProgramClock& clock, Console& console, PortOutput& port, std::string command_tail,
               RunSettings settings = {});

  // Runs the whole program until EndProgram (Escape or an ending signal) and
  // returns its exit status. Errors of the port pass through as exceptions,
  // as does a date read outside the years 0001 to 9999, which the date text
  // cannot show (std::runtime_error).
  int Run();

  CommandText CommandWord() override;
  DateString DateText() override;
  TimeString TimeText() override;
  // The program clock's steady scale.
  MonotonicMicros MonotonicNow() override { return clock_.SteadyMicros(); }
  MonotonicMicros NextSecondTurn() override;
  LocalZone ZoneAt(std::int16_t minutes_ahead) override;
  LeapSecondAhead NextLeapSecond() override;
  // --dut1, and a second more for each leap second the run has passed by
  // then; 0 throughout without --dut1.
  std::int8_t Dut1Tenths(std::int16_t minutes_ahead) override;
  // Draws the screen if it changed, then waits for a key until `wake_by`
  // or the first moment at which a reading taken since the last wait can
  // change, whichever is sooner, and at most a second: an edge's instant
  // is slept to (an absolute deadline, on a clock that jumps a jump).
  KeyText KeyPoll(MonotonicMicros wake_by) override;
  void PortWrite(std::uint16_t address, std::uint8_t byte) override;
  void PhaseSecond(bool bit) override;
  // The screen model, kept only for a console that shows it.
  bool ScreenShown() override { return shows_screen_; }
  void ClearScreen() override {
    if (shows_screen_) ScreenModelServices::ClearScreen();
  }
  void MoveCursor(int row, int column) override {
    if (shows_screen_) ScreenModelServices::MoveCursor(row, column);
  }
  void WriteText(TextView text, Ending ending) override {
    if (shows_screen_) ScreenModelServices::WriteText(text, ending);
  }
  [[noreturn]] void EndProgram() override;

 private:
  // Between the encoder and the minute cycle: the faults of the settings,
  // then the log line and the zone row of the minute as it was built.
  class MinuteHook final : public MinuteFilter {
   public:
    explicit MinuteHook(LinuxMachine& machine) : machine_(machine) {}
    void FilterMinute(MinuteShape& minute) override;
    void MinuteBuilt(const MinuteShape& built, const CodeFacts& facts) override;

   private:
    LinuxMachine& machine_;
  };

  void DrawIfChanged();
  // A row of the machine's own below the program's, cut or filled to the width.
  void WriteRow(int row, std::string text);
  // The civil second the clock texts name at `now` (rounded, as they are).
  CivilMoment RoundedAt(std::int64_t now) const;
  // That of the clock now, a reading that holds until the next half second.
  const CivilMoment& RoundedNow() {
    const std::int64_t now = clock_.NowMicros();
    // Read many times between two turns: the same rounded second names the
    // same civil second.
    if (now < rounded_from_ || now >= rounded_holds_until_) [[unlikely]]
      RoundTo(now);
    // A leap second begins on a whole second of the clock and the year bounds
    // lie on half seconds, so what follows from the rounded second holds as
    // long as it does.
    ReadingHoldsUntil(rounded_holds_until_);
    return rounded_;
  }
  // Makes `now`'s rounded second the one read last.
  void RoundTo(std::int64_t now);
  // True once the minutes of the settings are sent and `byte` is the idle
  // level, or, whatever the port holds, once the second 00 that follows them
  // is over: a carrier held reduced (an outage) does not make the run longer.
  // Asked at the first write and from minutes_end_not_before_ on.
  bool MinutesSent(std::int64_t now, std::uint8_t byte);
  bool MinutesOver(std::int64_t now) const;
  // Notes that a reading just taken stays the same until `micros`.
  void ReadingHoldsUntil(std::int64_t micros) {
    readings_hold_until_ = std::min(readings_hold_until_, micros);
  }

  ProgramClock& clock_;
  LocalClock local_;
  Console& console_;
  const bool shows_screen_;
  PortOutput& port_;
  std::string command_tail_;
  RunSettings settings_;
  LeapTimeline timeline_;
  std::int64_t first_second_ = 0;  // the clock's rounded second at the first write
  std::int64_t minutes_end_not_before_ = INT64_MAX;  // no end of the minutes sooner
  // The last RoundedNow: the civil second, and the readings [from, until) that round to it.
  CivilMoment rounded_;
  std::int64_t rounded_from_ = 0;
  std::int64_t rounded_holds_until_ = 0;
  // The texts of the clock, and the rounded_from_ they were read at: the
  // same rounded reading always names the same second.
  DateString date_text_;
  TimeString time_text_;
  std::int64_t date_for_ = INT64_MIN;
  std::int64_t time_for_ = INT64_MIN;
  bool written_ = false;
  std::int64_t readings_hold_until_ = INT64_MAX;  // since the last wait
  std::uint32_t drawn_revision_ = 0;              // the screen's revision the console last showed
  bool drawn_ = false;
  std::int64_t years_start_;  // the date text's first moment of the year 0001
  std::int64_t years_end_;    // and of the year 10000
  MinuteHook hook_{*this};
  std::string pending_log_;  // the line of the minute built, until the next draw
  std::string logged_;       // the last line logged: a minute built again is not
};

}  // namespace minutemark
