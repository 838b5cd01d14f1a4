// Consoles that stand in front of another. A fast run changes its screen
// tens of thousands of times a second of wall time, and a terminal that
// drew each change would cost the run many times its own work; a person
// reads a few screens a second. A quiet run shows nothing at all.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/linux/console.h"
#include "platform/linux/program_clock.h"

namespace minutemark {

// Microseconds on a steady clock of the wall, whatever clock the program reads.
using WallClock = std::function<std::int64_t()>;
std::int64_t SteadyWallMicros();

// Draws on `inner` at most once per interval of wall time; a screen that
// comes sooner is held, and the next draw after the interval, or Flush,
// shows it as it is by then.
class PacedConsole final : public Console {
 public:
  // 50 ms: 20 screens a second. `inner` must outlive this.
  explicit PacedConsole(Console& inner, std::int64_t interval_micros = 50'000,
                        WallClock wall = SteadyWallMicros)
      : inner_(inner), interval_(interval_micros), wall_(std::move(wall)) {}

  void Draw(const TextScreen& screen) override;
  KeyReader& keys() override { return inner_.keys(); }

  // Draws the screen held back, if any, so that the last state is shown;
  // call it while that screen still exists.
  void Flush();

 private:
  Console& inner_;
  std::int64_t interval_;
  WallClock wall_;
  std::int64_t drawn_at_ = 0;
  bool drawn_ = false;
  const TextScreen* held_ = nullptr;  // changed since it was last drawn
};

// Flushes a PacedConsole when it goes out of scope: on every way out of a
// run, while the screen it holds still exists. Null: nothing to do.
class FlushAtEnd {
 public:
  explicit FlushAtEnd(PacedConsole* console) : console_(console) {}
  ~FlushAtEnd() {
    if (console_) console_->Flush();
  }
  FlushAtEnd(const FlushAtEnd&) = delete;
  FlushAtEnd& operator=(const FlushAtEnd&) = delete;

 private:
  PacedConsole* console_;
};

// A clock that jumps, whose waits look at the keyboard at most once per
// interval of wall time: a fast run waits a million times a day of signal,
// and a look at the terminal each time would cost it several times its own
// work; a key pressed is still seen within a millisecond.
class PacedKeyClock final : public ProgramClock {
 public:
  // `base` must outlive this.
  explicit PacedKeyClock(ProgramClock& base, std::int64_t interval_micros = 1000,
                         WallClock wall = SteadyWallMicros)
      : base_(base), interval_(interval_micros), wall_(std::move(wall)) {}

  std::int64_t NowMicros() override { return base_.NowMicros(); }
  std::int64_t SteadyMicros() override { return base_.SteadyMicros(); }
  bool WaitUntil(std::int64_t deadline, int fd) override;
  bool Jumps() const override { return base_.Jumps(); }

 private:
  ProgramClock& base_;
  std::int64_t interval_;
  WallClock wall_;
  std::int64_t looked_at_ = 0;
  bool looked_ = false;
};

// No screen, no log, no keys: the console of a quiet run without a screen.
class SilentConsole final : public Console {
 public:
  void Draw(const TextScreen&) override {}
  bool ShowsScreen() const override { return false; }
  KeyReader& keys() override { return keys_; }

 private:
  KeyReader keys_{-1};
};

}  // namespace minutemark
