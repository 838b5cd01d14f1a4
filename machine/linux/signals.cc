/*
 * Sends four signals to one handler that only sets flags, for ordinary code to read later. The end
 * flag stays set until another SignalHandlers is built, while the resize flag is cleared by
 * reading it.
 */
#include "machine/linux/signals.h"

namespace minutemark {
namespace {

constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

volatile sig_atomic_t end_requested = 0;
volatile sig_atomic_t resized = 0;

extern "C" void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    resized = 1;
  } else {
    end_requested = 1;
  }
}

}  // namespace

SignalHandlers::SignalHandlers() {
  end_requested = 0;  // a new watch starts from quiet
  resized = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must return at once
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalHandlers::~SignalHandlers() {
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool EndRequested() { return end_requested != 0; }

bool TakeResize() {
  if (resized == 0) return false;
  // A SIGWINCH landing between the test and this line is covered by the true returned next.
  resized = 0;
  return true;
}

}  // namespace minutemark
