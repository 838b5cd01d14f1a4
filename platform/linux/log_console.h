// The console of a run without a screen: no keys, and one line per minute
// on a stream, for logs: the line the machine makes of each minute it is
// about to send (frame_log.h), and the clock's note.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "platform/linux/console.h"

namespace minutemark {

class LogConsole final : public Console {
 public:
  // `out` and `report` are not owned; each line is flushed as it is written.
  // A line that cannot be written is lost but the run goes on, since the
  // pulses are what matters; the first such failure is told on `report`,
  // once, with its reason. `note`, if given, ends each line after a blank.
  // `held`: the lines are written a block at a time instead, each block
  // whole lines, the last when the console goes (a fast run makes thousands
  // a second, and a write each would cost it a tenth of its time).
  LogConsole(std::FILE* out, std::FILE* report, StatusNote note = {}, bool held = false)
      : out_(out), report_(report), note_(std::move(note)), keys_(-1), held_(held) {}
  ~LogConsole() override;
  LogConsole(const LogConsole&) = delete;
  LogConsole& operator=(const LogConsole&) = delete;

  // The screen is not shown.
  void Draw(const TextScreen&) override {}
  bool ShowsScreen() const override { return false; }
  // A minute is built in the last second of the minute before it, so its
  // line comes just before the minute it is sent in.
  void LogMinute(const std::string& line) override;
  KeyReader& keys() override { return keys_; }

 private:
  void Write(const std::string& lines);

  std::FILE* out_;
  std::FILE* report_;
  StatusNote note_;
  KeyReader keys_;
  bool failure_reported_ = false;  // a write to `out` has failed and been told
  bool held_;
  std::string lines_;  // held, not yet written
};

}  // namespace minutemark
