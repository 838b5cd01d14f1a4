// A time code's amplitude marks on an audio carrier: full amplitude at the
// idle level, the code's reduced amplitude during a pulse, none while the
// carrier is off, with a raised-cosine ramp of a few carrier cycles at each
// change so that the switching does not click. A code that keys the phase
// too has it keyed second by second on the same samples, the envelope
// untouched (CarrierPhase). Shared by the sound-card and the WAV outputs;
// knows samples only, not time.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "encoder/code_carrier.h"
#include "machine/local_time.h"
#include "machine/port_levels.h"

namespace minutemark {

enum class Waveform { kSine, kSquare };

// How a carrier is played. One above the band of a 48 kHz sound card is a
// sine at 192 kHz (77.5, 60 or 40 kHz itself). One inside it is a square
// wave at 48 kHz: the receiver then hears an odd harmonic of it (the fifth
// of 15.5 kHz is 77.5 kHz), made by the card's output stage and the wiring.
struct CarrierFormat {
  int carrier_hz;   // [kLowestCarrierHz, kHighestCarrierHz]
  int sample_rate;  // 48000 or 192000
  Waveform waveform;
  double reduced_amplitude;  // [0, 1] of the full amplitude during a pulse
  // The phase keying played: kInverted on either waveform; kChips on the sine
  // only, the square ignores it (a 48 kHz card cannot shift its 5th harmonic
  // by 15.6 degrees, 0.56 us, with samples 20.8 us apart).
  CarrierPhase phase = CarrierPhase::kNone;
};

constexpr int kLowestCarrierHz = 1000;
constexpr int kHighestCarrierHz = 86400;  // 0.45 of the 192 kHz rate, clear of its Nyquist
constexpr int kSquareUpToHz = 20000;      // carriers up to this are square waves at 48 kHz

// Only for carriers in [kLowestCarrierHz, kHighestCarrierHz]; the code's
// reduced amplitude and phase keying come along.
CarrierFormat CarrierFormatFor(const CodeCarrier& carrier);

// The square wave a 48 kHz card plays for a station's carrier: the lowest
// odd harmonic that brings the station's frequency down to kSquareUpToHz,
// and that fraction of it to the nearest hertz. 77500 gives 15500 (5th),
// 60000 gives 20000 (3rd), 40000 gives 13333 (3rd, 39999 Hz).
struct SubHarmonic {
  int hz;
  int harmonic;  // odd, 1 when the station's carrier fits as it is
};
SubHarmonic SquareSubHarmonic(int station_hz);

// The sample nearest to `micros` after sample 0 at `rate` samples a second,
// halves up, so that a time and the same time a second later are always
// `rate` samples apart, before sample 0 too. In whole seconds and the rest,
// so that no product overflows.
constexpr std::int64_t SamplesOf(std::int64_t micros, int rate) {
  const std::int64_t seconds = FloorDiv(micros, 1'000'000);
  const std::int64_t rest = micros - seconds * 1'000'000;  // [0, 1'000'000)
  return seconds * rate + (rest * rate + 500'000) / 1'000'000;
}

constexpr double kFullAmplitude = 0.9;  // of 16-bit full scale, some headroom
constexpr int kRampCycles = 4;          // carrier cycles per change of amplitude

class CarrierSignal {
 public:
  explicit CarrierSignal(const CarrierFormat& format);

  // The amplitude is full, reduced or none from sample `at` on; the ramp is
  // centred on it. Changes come in the order of `at`; one whose ramp would
  // start before the next sample to render starts its ramp there.
  void SetLevel(std::int64_t at, CarrierLevel level);
  // A second that keys phase symbol `bit` begins at sample `at`; in the order
  // of `at`, and not before the next sample to render. WWVB's inversion then
  // begins 100 ms later and lasts a second, changing sign at the first
  // sample that begins a half cycle of the carrier (at a zero crossing of
  // the sine), so the wave keeps its value; DCF77's chips shift the sine's
  // phase by +-15.6 degrees from 200 ms to 992.774 ms of the second.
  void SetPhase(std::int64_t at, bool bit);

  // The next samples of the stream, mono.
  void Render(std::span<std::int16_t> out);

  std::int64_t next_sample() const { return next_; }
  int ramp_samples() const { return ramp_; }
  const CarrierFormat& format() const { return format_; }

 private:
  struct Change {
    std::int64_t at;
    double level;  // the envelope's target: 1, the reduced amplitude or 0
  };
  struct PhaseSecond {
    std::int64_t at = 0;
    bool bit = false;
    bool sent = false;  // false: no second of phase yet
  };
  double Envelope(std::int64_t n) const;
  std::int64_t Step(std::int64_t n) const;  // the carrier's phase at sample n, in 1/rate cycles
  double Wave(std::int64_t n);
  bool InvertedWanted(std::int64_t n) const;
  double ChipOffset(std::int64_t n) const;  // radians

  CarrierFormat format_;
  int ramp_;                   // samples, at least 2
  std::int64_t next_ = 0;      // index of the next sample to render
  std::deque<Change> queued_;  // changes whose ramp has not begun
  // The ramp in force: from `from_` at `ramp_start_` to `to_` a ramp later.
  std::int64_t ramp_start_ = 0;
  double from_ = 1.0;
  double to_ = 1.0;
  // The phase: the seconds queued, the one in force and the one before it
  // (WWVB's inversion outlasts its second by 100 ms).
  std::deque<PhaseSecond> phases_;
  PhaseSecond this_second_;
  PhaseSecond last_second_;
  std::int64_t inversion_delay_;  // samples from a second's start to its inversion
  bool inverted_ = false;
};

}  // namespace minutemark
