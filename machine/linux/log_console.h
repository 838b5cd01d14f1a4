// The console of a run without a screen: no keys, and one line per minute
// on a stream, for logs: what each new frame announces and its digits, or
// for the codes beside DCF77 the code's name, the minute its frame names
// (row 2) and its symbols (row 3).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "machine/linux/console.h"
#include "machine/linux/program_clock.h"

namespace minutemark {

class LogConsole final : public Console {
 public:
  // `out` and `report` are not owned; each line is flushed as it is written.
  // A line that cannot be written is lost but the run goes on, since the
  // pulses are what matters; the first such failure is told on `report`,
  // once, with its reason. The clock gives the century that the frames' two
  // year digits leave open; `note`, if given, ends each line after a blank.
  // `code_label` names a code beside DCF77 ("MSF"); empty for DCF77.
  LogConsole(std::FILE* out, std::FILE* report, ProgramClock& clock, StatusNote note = {},
             std::string code_label = {})
      : out_(out),
        report_(report),
        clock_(clock),
        note_(std::move(note)),
        code_label_(std::move(code_label)),
        keys_(-1) {}

  // Writes a line when row 3 holds a frame it has not logged yet. A frame
  // is built in the last second of a minute, so its line comes just before
  // the minute it is sent in; in a minute with a leap second its digits end
  // with the 0 of second 59.
  void Draw(const TextScreen& screen) override;
  KeyReader& keys() override { return keys_; }

 private:
  void DrawCodeMinute(const TextScreen& screen);
  void Write(const std::string& line);

  std::FILE* out_;
  std::FILE* report_;
  ProgramClock& clock_;
  StatusNote note_;
  std::string code_label_;
  KeyReader keys_;
  std::array<char, 160> frame_rows_{};  // rows 2 and 3 at the last draw
  std::string logged_;                  // the digits or symbols of the last frame logged
  bool failure_reported_ = false;       // a write to `out` has failed and been told
};

}  // namespace minutemark
