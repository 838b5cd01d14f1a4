// The program's entry: chooses the port, then synchronises to the clock's
// second 59, shows the first frame and waits for second 00.
#pragma once

#include <cstdint>

#include "control/clock_seconds.h"
#include "control/escape_poll.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

constexpr std::uint16_t kLpt1Address = 0x378;
constexpr std::uint16_t kLpt2Address = 0x278;
constexpr std::uint16_t kLpt3Address = 0x3BC;

// The data register chosen by a command word: exactly LPT2 or LPT3 after
// the command-word treatment, 378h for anything else.
constexpr std::uint16_t OutputPortFor(TextView command_word) {
  if (command_word == TextView("LPT2")) return kLpt2Address;
  if (command_word == TextView("LPT3")) return kLpt3Address;
  return kLpt1Address;
}

class StartUp {
 public:
  StartUp(MachineServices& machine, MinuteEncoder& encoder, EscapePoll& escape_poll,
          ClockSeconds& seconds)
      : machine_(machine), encoder_(encoder), escape_poll_(escape_poll), seconds_(seconds) {}

  // 378h unless the command word is exactly LPT2 (278h) or LPT3 (3BCh).
  void ChooseOutputPort();
  // From the cleared screen to the moment the time text reads second 00,
  // with the frame of the coming minute on row 3. Nothing touches the port.
  // Also the way back into step after the minute cycle has lost the clock.
  // In a minute that ends with a leap second, second 59 is followed by the
  // leap second: the frame is built in 59 as usual, and the return, true,
  // comes when the texts read second 60, which the minute cycle sends first.
  bool Synchronise();

  // Data register of the parallel port; set by ChooseOutputPort.
  std::uint16_t output_port() const { return output_port_; }

 private:
  MachineServices& machine_;
  MinuteEncoder& encoder_;
  EscapePoll& escape_poll_;
  ClockSeconds& seconds_;
  std::uint16_t output_port_ = kLpt1Address;
};

}  // namespace minutemark
