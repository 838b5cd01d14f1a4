// The machine services on MS-DOS: the clock from DOS (optionally refined by
// the timer chip), keys from the BIOS keyboard service, the screen through
// the BIOS video service, the port with OUT, the command word from the
// command tail in the program segment prefix.
#pragma once

#include <cstdint>

#include "machine/dos/bios_screen.h"
#include "machine/dos/dos_clock.h"
#include "machine/machine_services.h"
#include "machine/text_screen.h"

namespace minutemark::dos {

enum class ClockSource {
  // DOS Get System Time: the time moves in ticks of 55 ms, so a pulse lasts
  // until the first tick that reaches its length.
  kDosTime,
  // The BIOS tick count and the timer counter between ticks: pulses end
  // within a few milliseconds of their length.
  kTimerCounter,
};

class DosMachine final : public MachineServices {
 public:
  explicit DosMachine(ClockSource clock_source) : clock_source_(clock_source), screen_(&bios_) {}

  CommandText CommandWord() override;
  DateString DateText() override;
  TimeString TimeText() override;
  float SecondsCounter() override;
  // DOS keeps local time without zones: no offset, no summer time.
  LocalZone ZoneAt(std::int16_t) override { return {}; }
  KeyText KeyPoll() override;
  void ClearScreen() override { screen_.Clear(); }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  void WriteText(TextView text, Ending ending) override { screen_.WriteText(text, ending); }
  void WriteNumber(std::int16_t value, Ending ending) override {
    screen_.WriteNumber(value, ending);
  }
  void PortWrite(std::uint16_t address, std::uint8_t byte) override;
  [[noreturn]] void EndProgram() override;

 private:
  // The date and the time of day of one moment.
  ClockReading ReadClock();

  ClockSource clock_source_;
  std::uint32_t last_millis_ = 0;
  BiosScreen bios_;
  TextScreen screen_;  // the cursor rules; shown through bios_ as it is written
};

}  // namespace minutemark::dos
