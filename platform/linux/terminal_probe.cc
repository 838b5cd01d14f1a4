/*
 * Turns the terminfo entry into one of three outcomes: an exception, a fit for the full screen, or
 * a fit that says in why_not what happens instead.
 */
#include "platform/linux/terminal_probe.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace minutemark {

TerminalFit ProbeTerminal() {
  const char* type = std::getenv("TERM");
  const bool named = type != nullptr && *type != '\0';
  const std::string which =
      named ? std::string("of type '") + type + "'" : std::string("(TERM is not set)");
  int found = 0;
  // Given &found, setupterm reports a failure there rather than printing it and exiting. Without
  // TERM it is not called and found stays 0, so the check below throws.
  const bool loaded = named && setupterm(type, STDOUT_FILENO, &found) == OK;
  // 1: a hardcopy terminal, which has no cursor to place either.
  if (!loaded && found != 1) {
    throw std::runtime_error("cannot drive the terminal " + which + "; run it in a terminal");
  }
  TerminalFit fit;
  if (loaded) {
    // tigetstr answers null or -1, cast to a pointer, for no usable string.
    const char* move = tigetstr("cup");
    fit.full_screen = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
  } else {
    fit.full_screen = false;
  }
  if (!fit.full_screen) {
    fit.why_not = "the terminal " + which +
                  " cannot place its cursor; writing one line per minute instead (Ctrl-C ends it)";
  }
  return fit;
}

}  // namespace minutemark
