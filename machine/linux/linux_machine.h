// The machine services on Linux: the program's clock read as local time, the
// terminal as screen and keyboard, port writes handed to a PortOutput, the
// command word from the program's arguments.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "encoder/frame_layout.h"
#include "machine/linux/console.h"
#include "machine/linux/local_clock.h"
#include "machine/linux/ports/port_output.h"
#include "machine/linux/program_clock.h"
#include "machine/machine_services.h"
#include "machine/screen_model_services.h"

namespace minutemark {

// How a run goes beyond what the machine services say.
struct RunSettings {
  FrameKind frame_kind = FrameKind::kPlain;
  // End the program (exit 0) right after this many port writes; 0: never.
  std::uint64_t end_after_port_writes = 0;
};

class LinuxMachine final : public ScreenModelServices {
 public:
  // `command_tail`: the program's words that are not options, joined by one blank.
  LinuxMachine(ProgramClock& clock, Console& console, PortOutput& port, std::string command_tail,
               RunSettings settings = {});

  // Runs the whole program until EndProgram (Escape or an ending signal) and
  // returns its exit status. Errors of the port pass through as exceptions.
  int Run();

  CommandText CommandWord() override;
  DateString DateText() override;
  TimeString TimeText() override;
  float SecondsCounter() override;
  LocalZone ZoneAt(std::int16_t minutes_ahead) override;
  // Draws the screen if it changed, then waits for a key until the clock's
  // next hundredth: nothing the core looks at changes sooner. On a clock
  // that jumps, until the first moment at which a reading taken since the
  // last wait can change: the same readings in fewer turns.
  KeyText KeyPoll() override;
  void PortWrite(std::uint16_t address, std::uint8_t byte) override;
  [[noreturn]] void EndProgram() override;

 private:
  void DrawIfChanged();
  // Notes that a reading just taken stays the same until `micros`.
  void ReadingHoldsUntil(std::int64_t micros) {
    readings_hold_until_ = std::min(readings_hold_until_, micros);
  }

  ProgramClock& clock_;
  LocalClock local_;
  Console& console_;
  PortOutput& port_;
  std::string command_tail_;
  RunSettings settings_;
  std::uint64_t port_writes_ = 0;
  std::int64_t readings_hold_until_ = INT64_MAX;  // since the last wait
  std::uint32_t drawn_revision_ = 0;              // the screen's revision the console last showed
  bool drawn_ = false;
};

}  // namespace minutemark
