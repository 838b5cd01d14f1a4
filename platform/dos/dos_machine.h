// The machine services on MS-DOS: the clock from DOS (optionally refined by
// the timer chip), keys from the BIOS keyboard service, the screen through
// the BIOS video service, the port with OUT, the command word from the
// command tail in the program segment prefix.
#pragma once

#include <cstdint>

#include "machine/machine_services.h"
#include "machine/screen_model_services.h"
#include "platform/dos/bios_screen.h"
#include "platform/dos/dos_clock.h"

namespace minutemark::dos {

enum class ClockSource {
  // DOS Get System Time: the time moves in ticks of 55 ms, so a pulse lasts
  // until the first tick that reaches its length.
  kDosTime,
  // The BIOS tick count and the timer counter between ticks: pulses end
  // within a few milliseconds of their length.
  kTimerCounter,
};

class DosMachine final : public ScreenModelServices {
 public:
  // The screen model shows itself through bios_; it tells it nothing before
  // the first write, so bios_ may be built after it.
  explicit DosMachine(ClockSource clock_source)
      : ScreenModelServices(&bios_), clock_source_(clock_source) {}

  CommandText CommandWord() override;
  DateString DateText() override;
  TimeString TimeText() override;
  // Milliseconds of the clock readings, counted on across midnight.
  MonotonicMicros MonotonicNow() override;
  MonotonicMicros NextSecondTurn() override;
  // DOS keeps local time without zones: no offset, no summer time.
  LocalZone ZoneAt(std::int16_t) override { return {}; }
  // Nor leap seconds or UT1.
  LeapSecondAhead NextLeapSecond() override { return {}; }
  std::int8_t Dut1Tenths(std::int16_t) override { return 0; }
  // Never waits: DOS has nothing to sleep in, and the callers poll.
  KeyText KeyPoll(MonotonicMicros wake_by) override;
  void PortWrite(std::uint16_t address, std::uint8_t byte) override;
  [[noreturn]] void EndProgram() override;

 private:
  // The date and the time of day of one moment.
  ClockReading ReadClock();

  ClockSource clock_source_;
  std::uint32_t last_millis_ = 0;      // the timer's last time of day, kept from running back
  std::uint32_t last_reading_ = 0;     // the last reading's time of day
  std::int64_t days_millis_ = 0;       // the midnights passed since the start, in ms
  std::int64_t monotonic_millis_ = 0;  // of the last reading
  BiosScreen bios_;
};

}  // namespace minutemark::dos
