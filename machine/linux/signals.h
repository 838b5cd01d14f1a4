// The signals the Linux machine answers. SIGINT, SIGTERM and SIGHUP end the
// program as Escape does; SIGWINCH asks for a full redraw. The handlers only
// set flags: the key poll sees them when its wait is cut short.
#pragma once

#include <signal.h>

namespace minutemark {

// Installs the handlers for its lifetime and puts the previous ones back.
// Install before the terminal, so that ncurses keeps its hands off these.
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

 private:
  struct sigaction previous_[4];
};

// True once SIGINT, SIGTERM or SIGHUP has arrived.
bool EndRequested();
// True once per burst of SIGWINCH since the last call.
bool TakeResize();

}  // namespace minutemark
