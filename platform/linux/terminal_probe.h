// Whether the terminal on standard output can show the screen, found from its
// terminfo entry alone: nothing is written to it and its modes stay as they
// are, so the check can come before anything else is opened.
#pragma once

#include <string>

namespace minutemark {

struct TerminalFit {
  bool full_screen = true;
  std::string why_not;  // when it cannot: one line for the user
};

// Throws std::runtime_error when the terminal cannot be driven at all (TERM
// not set, a type the system does not know).
TerminalFit ProbeTerminal();

}  // namespace minutemark
