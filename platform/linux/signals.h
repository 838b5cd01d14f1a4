// The signals the Linux machine answers. SIGINT, SIGTERM and SIGHUP end the
// program as Escape does; SIGWINCH asks for a full redraw. Every other signal
// whose default action ends the process (SIGQUIT, SIGUSR1, SIGALRM, the
// real-time ones, ...) ends the run the same way, and main then dies of it,
// so that the terminal is restored and files are closed whole first, and the
// shell still sees the signal. The handlers only set flags: the key poll sees
// them when its wait is cut short.
#pragma once

#include <signal.h>

#include <vector>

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
  std::vector<int> signals_;
  std::vector<struct sigaction> previous_;
};

// True once SIGINT, SIGTERM, SIGHUP or a signal of FatalSignal has arrived.
bool EndRequested();
// True once per burst of SIGWINCH since the last call.
bool TakeResize();
// The first signal that arrived whose default action ends the process,
// other than SIGINT, SIGTERM and SIGHUP; 0 when none did.
int FatalSignal();
// Ends the process by `signal`, with its default action, as if it had never
// been caught.
[[noreturn]] void DieBy(int signal);

}  // namespace minutemark
