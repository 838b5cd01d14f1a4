// What the Linux machine needs of the terminal: a place to show its text
// screen and a keyboard. The ncurses terminal is one; tests use another.
#pragma once

#include <functional>
#include <string>

#include "machine/text_screen.h"
#include "platform/linux/key_reader.h"

namespace minutemark {

// A line of the machine's own below the program's rows (the clock's health),
// asked for afresh at each draw; UTF-8.
using StatusNote = std::function<std::string()>;

class Console {
 public:
  virtual ~Console() = default;

  // Shows `screen`; sends only what changed since the last call.
  virtual void Draw(const TextScreen& screen) = 0;
  // The line of a minute about to be sent, for a console that keeps a log.
  virtual void LogMinute(const std::string&) {}
  // False for a console that never shows the screen and needs no draws: the
  // machine then keeps no screen at all (a fast run would write its status
  // line a million times a day of signal for nobody).
  virtual bool ShowsScreen() const { return true; }
  virtual KeyReader& keys() = 0;
};

}  // namespace minutemark
