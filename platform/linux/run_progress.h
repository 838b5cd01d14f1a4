// How far a fast run of a known length has come, for the person waiting on
// it: the program's date reached, the share done, the rate in minutes of
// signal per second of wall time, and the time left.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/linux/console.h"
#include "platform/linux/paced_console.h"
#include "platform/linux/program_clock.h"

namespace minutemark {

class RunProgress {
 public:
  // The run sends `minutes` whole minutes from the first minute mark after
  // the clock's reading now. `clock` must outlive this.
  RunProgress(ProgramClock& clock, int minutes, WallClock wall = SteadyWallMicros);

  // A line of its own is renewed four times a second, so that the rate can
  // be read; beside the screen's rows, whenever they are drawn, so that it
  // tells the date they show.
  void RenewEveryTime() { renewal_ = 0; }

  // Renews the text when the renewal interval of wall time has passed since
  // it last did; true when it did.
  bool Update();
  // "2025-03-30 14:05  37 %  4120 min/s  12 s left"; "" until the first update.
  const std::string& text() const { return text_; }

 private:
  ProgramClock& clock_;
  WallClock wall_;
  std::int64_t start_;  // the program's clock at the start
  std::int64_t end_;    // and when the last minute is sent
  std::int64_t wall_start_;
  std::int64_t renewed_at_;  // wall time of the last renewal
  std::int64_t renewal_ = 250'000;
  std::string text_;
};

// "12 s", "4:05", "1:04:05".
std::string DurationText(std::int64_t seconds);

// The progress as one line on a terminal, rewritten in place after each
// draw of the console it stands before, and erased when it is destroyed: on
// every way out of the run, before an error is printed.
class ProgressLine final : public Console {
 public:
  // None of them is owned; `out` is the terminal.
  ProgressLine(Console& inner, RunProgress& progress, std::FILE* out)
      : inner_(inner), progress_(progress), out_(out) {}
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Draw(const TextScreen& screen) override;
  // Each minute's line goes on to the console behind; one that shows no
  // screen is never drawn, so the line is renewed here too.
  void LogMinute(const std::string& line) override;
  bool ShowsScreen() const override { return inner_.ShowsScreen(); }
  KeyReader& keys() override { return inner_.keys(); }

 private:
  void Renew();

  Console& inner_;
  RunProgress& progress_;
  std::FILE* out_;
  std::size_t shown_ = 0;  // the length of the line on the terminal
};

}  // namespace minutemark
