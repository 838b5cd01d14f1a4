#include "platform/linux/clock_health.h"

#include <sys/timex.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace minutemark {
namespace {

// An error bound as a person reads it: "0.3 ms", "16 ms", "1.5 s".
std::string Duration(long micros) {
  const long tenths_ms = (micros + 50) / 100;
  if (tenths_ms < 10) return "0." + std::to_string(tenths_ms) + " ms";
  const long ms = (micros + 500) / 1000;
  if (ms < 1000) return std::to_string(ms) + " ms";
  const long tenths_s = (micros + 50'000) / 100'000;
  return std::to_string(tenths_s / 10) + "." + std::to_string(tenths_s % 10) + " s";
}

// "+7200 s", "-0.5 s": the offset with its sign and no trailing zeros.
std::string Shift(std::int64_t micros) {
  const std::int64_t magnitude = micros < 0 ? -micros : micros;
  std::string text = std::to_string(magnitude / 1'000'000);
  if (const std::int64_t fraction = magnitude % 1'000'000; fraction != 0) {
    std::string digits = std::to_string(fraction + 1'000'000).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return (micros < 0 ? "-" : "+") + text + " s";
}

}  // namespace

KernelClockState ReadKernelClock() {
  timex reading{};  // modes 0: read only
  KernelClockState state;
  if (::ntp_adjtime(&reading) < 0) {
    state.error = errno;
    return state;
  }
  state.synchronised = (reading.status & STA_UNSYNC) == 0;
  state.estimated_error_us = reading.esterror;
  state.maximum_error_us = reading.maxerror;
  return state;
}

std::string ClockHealthText(const TimeSource& source, const KernelClockState& state) {
  if (source.chosen()) {
    const char* how = source.start && source.fast ? "--start --fast"
                      : source.start              ? "--start"
                                                  : "--fast";
    return std::string("chosen time (") + how + "), not the system clock";
  }
  std::string text;
  if (state.error != 0) {
    text = std::string("system clock state unknown (adjtimex: ") + std::strerror(state.error) + ")";
  } else if (!state.synchronised) {
    text = "system clock NOT synchronised";
  } else {
    text = "system clock synchronised \u00B1" + Duration(state.estimated_error_us) +
           " (max \u00B1" + Duration(state.maximum_error_us) + ")";
  }
  if (source.offset_micros != 0) text += ", shifted " + Shift(source.offset_micros);
  return text;
}

std::string ClockHealthWarning(const TimeSource& source, const KernelClockState& state) {
  if (source.chosen() || state.error != 0 || state.synchronised) return "";
  return "warning: the system clock is NOT synchronised; clocks set from this signal are only "
         "as right as it is (run an NTP client: systemd-timesyncd or chrony)";
}

KernelClockState ClockHealth::State() const {
  // A chosen time never asks the kernel.
  return source_.chosen() ? KernelClockState{} : read_();
}

std::string ClockHealth::Text() const { return ClockHealthText(source_, State()); }
std::string ClockHealth::Warning() const { return ClockHealthWarning(source_, State()); }

}  // namespace minutemark
