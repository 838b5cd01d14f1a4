// The console of a run without a screen: no keys, and one line per minute
// on a stream, for logs: what each new frame announces and its digits.
#pragma once

#include <cstdio>
#include <string>

#include "machine/linux/console.h"
#include "machine/linux/program_clock.h"

namespace minutemark {

class LogConsole final : public Console {
 public:
  // `out` is not owned; each line is flushed as it is written. The clock
  // gives the century that the frames' two year digits leave open.
  LogConsole(std::FILE* out, ProgramClock& clock) : out_(out), clock_(clock), keys_(-1) {}

  // Writes a line when row 3 holds a frame it has not logged yet. A frame
  // is built in the last second of a minute, so its line comes just before
  // the minute it is sent in; in a minute with a leap second its digits end
  // with the 0 of second 59.
  void Draw(const TextScreen& screen) override;
  KeyReader& keys() override { return keys_; }

 private:
  std::FILE* out_;
  ProgramClock& clock_;
  KeyReader keys_;
  std::string logged_;  // the digits of the last frame logged
};

}  // namespace minutemark
