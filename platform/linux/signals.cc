#include "platform/linux/signals.h"

#include <unistd.h>

namespace minutemark {
namespace {

// Those that end the run with status 0, as Escape does.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Those whose default action ends the process and that come from outside.
// Left to their defaults: SIGPIPE (main ignores it, so that a write to a
// reader that has gone fails with EPIPE) and the faults of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), after
// which nothing can be trusted to run.
constexpr int kFatalSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                 SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};

volatile sig_atomic_t end_requested = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t fatal_signal = 0;

extern "C" void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    resized = 1;
    return;
  }
  bool ending = false;
  for (const int s : kEndSignals) ending = ending || s == signal;
  if (!ending && fatal_signal == 0) fatal_signal = signal;
  end_requested = 1;
}

}  // namespace

SignalHandlers::SignalHandlers() {
  end_requested = 0;  // a new watch starts from quiet
  resized = 0;
  fatal_signal = 0;
  signals_.assign(std::begin(kEndSignals), std::end(kEndSignals));
  signals_.push_back(SIGWINCH);
  signals_.insert(signals_.end(), std::begin(kFatalSignals), std::end(kFatalSignals));
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals_.push_back(s);
  previous_.resize(signals_.size());
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must return at once
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    sigaction(signals_[i], nullptr, &previous_[i]);
    // One of the newer set ignored by whoever started the program stays so.
    if (previous_[i].sa_handler == SIG_IGN && i >= std::size(kEndSignals) + 1) continue;
    sigaction(signals_[i], &action, nullptr);
  }
}

SignalHandlers::~SignalHandlers() {
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    sigaction(signals_[i], &previous_[i], nullptr);
  }
}

bool EndRequested() { return end_requested != 0; }

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

int FatalSignal() { return fatal_signal; }

void DieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is to be ignored after all
}

}  // namespace minutemark
