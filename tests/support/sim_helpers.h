// Small helpers for tests that run the whole program on the simulated machine.
#pragma once

#include <string>
#include <vector>

#include "encoder/frame_layout.h"
#include "machine/local_time.h"
#include "tests/support/micros.h"
#include "tests/support/simulated_machine.h"

namespace minutemark::testing {

constexpr std::int64_t kStep = 1000;  // the simulated clock's step per read, micros

inline std::int64_t At(int year, int month, int day, int hour, int minute, int second,
                       int hundredths = 0) {
  return MicrosOf({year, month, day, hour, minute, second, hundredths});
}

// A screen row without its trailing blanks.
inline std::string Row(const SimulatedMachine& machine, int row) {
  std::string text(machine.screen().RowText(row).data(), 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline KeyText Key(char c) {
  KeyText key;
  key.Append(c);
  return key;
}

// A key without a character code: a zero byte and the scan code.
inline KeyText ExtendedKey(char scan_code) {
  KeyText key;
  key.Append('\0');
  key.Append(scan_code);
  return key;
}

}  // namespace minutemark::testing

namespace minutemark::testing {

// The 59 digits shown on row 3, as a frame.
inline MinuteFrame FrameOnScreen(const SimulatedMachine& machine) {
  MinuteFrame frame{};
  for (int i = 0; i < 59; ++i) frame[i] = machine.screen().row(3)[i] == '1' ? 1 : 0;
  return frame;
}

struct Pulse {
  std::int64_t start;  // micros of the write of 0
  std::int64_t width;  // micros until the write of 3
};

// Pairs the port writes into pulses; a trailing 0 without its 3 is left out.
inline std::vector<Pulse> Pulses(const std::vector<SimulatedMachine::PortEvent>& log) {
  std::vector<Pulse> pulses;
  for (std::size_t i = 0; i + 1 < log.size(); i += 2) {
    if (log[i].value != 0 || log[i + 1].value != 3) break;
    pulses.push_back({log[i].micros, log[i + 1].micros - log[i].micros});
  }
  return pulses;
}

// The frame the 59 pulses from pulses[first] carry, each read by entry_of.
inline MinuteFrame FrameOfPulses(const std::vector<Pulse>& pulses, std::size_t first,
                                 int (*entry_of)(const Pulse&)) {
  MinuteFrame frame{};
  for (int i = 0; i < 59; ++i) frame[i] = static_cast<std::int16_t>(entry_of(pulses[first + i]));
  return frame;
}

}  // namespace minutemark::testing
