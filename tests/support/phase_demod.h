// Reads the phase keying of WWVB and DCF77 back from a sound output's WAV,
// written apart from the synthesiser: the seconds found from the envelope's
// falling edges, the phase measured by I/Q mixing against the file's own
// carrier (its steady carrier before the first minute is the reference), and
// DCF77's chips made anew from the published 9-bit Galois form of its
// generator, not the encoder's.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace minutemark::testing {

class PhaseDemodulator {
 public:
  // `reference_end`: samples [0, reference_end) hold the unkeyed carrier.
  PhaseDemodulator(std::vector<std::int16_t> samples, int rate, double carrier_hz,
                   std::int64_t reference_end)
      : x_(std::move(samples)), rate_(rate), hz_(carrier_hz) {
    reference_ = Mix(reference_end / 4, reference_end);
    // The envelope: |x| averaged over 1 ms, from prefix sums.
    sums_.resize(x_.size() + 1);
    for (std::size_t k = 0; k < x_.size(); ++k) sums_[k + 1] = sums_[k] + std::abs(x_[k]);
  }

  std::int64_t size() const { return static_cast<std::int64_t>(x_.size()); }
  int rate() const { return rate_; }

  // The carrier's I/Q over samples [from, to), against e^(-j 2 pi f k / rate).
  std::complex<double> Mix(std::int64_t from, std::int64_t to) const {
    std::complex<double> sum;
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k < to && k < size(); ++k) {
      const double turns = std::fmod(hz_ * static_cast<double>(k), rate_) / rate_;
      sum += static_cast<double>(x_[k]) * std::polar(1.0, -2 * std::numbers::pi * turns);
    }
    return sum;
  }
  // The phase over [from, to) against the reference, in degrees (-180, 180].
  double PhaseDegrees(std::int64_t from, std::int64_t to) const {
    return std::arg(Mix(from, to) * std::conj(reference_)) * 180 / std::numbers::pi;
  }
  // At `seconds` after sample `s`, as a sample.
  std::int64_t At(std::int64_t s, double seconds) const {
    return s + static_cast<std::int64_t>(std::llround(seconds * rate_));
  }

  // The samples at which the envelope falls through the middle of full and
  // reduced: the start of every second that begins reduced.
  std::vector<std::int64_t> Falls() const {
    const std::int64_t half = rate_ / 2000;
    std::vector<double> env(x_.size());
    double top = 0;
    for (std::int64_t k = half; k + half < size(); ++k) {
      env[k] = (sums_[k + half] - sums_[k - half]) / (2.0 * half);
      top = std::max(top, env[k]);
    }
    std::vector<std::int64_t> falls;
    bool high = true;
    for (std::int64_t k = half; k + half < size(); ++k) {
      if (high && env[k] < top * 0.55) {
        falls.push_back(k);
        high = false;
      } else if (!high && env[k] > top * 0.6) {
        high = true;
      }
    }
    falls_env_ = std::move(env);
    top_ = top;
    return falls;
  }
  // Seconds from `fall` until the envelope is full again (after Falls).
  double ReducedSeconds(std::int64_t fall) const {
    std::int64_t k = fall;
    while (k < size() && falls_env_[k] < top_ * 0.55) ++k;
    return static_cast<double>(k - fall) / rate_;
  }

  // WWVB's PM bit of the second from `s`: the sign in its full-power part.
  bool WwvbBit(std::int64_t s) const {
    return std::real(Mix(At(s, 0.82), At(s, 0.98)) * std::conj(reference_)) < 0;
  }
  // The first moment after `s` + 50 ms, in seconds after `s`, at which a
  // 0.1 ms window has the sign of `bit`.
  double WwvbFlipSeconds(std::int64_t s, bool bit) const {
    const std::int64_t w = rate_ / 10000;
    for (std::int64_t k = At(s, 0.05); k < At(s, 0.2); k += w / 4) {
      if ((std::real(Mix(k, k + w) * std::conj(reference_)) < 0) == bit) {
        return static_cast<double>(k - s) / rate_;
      }
    }
    return -1;
  }

  // DCF77's chips: a 9-bit register from 0; each chip is its lowest bit,
  // then it shifts right, and takes 0x110 in when that chip was 1 or it is 0.
  static std::array<bool, 512> Dcf77Chips() {
    std::array<bool, 512> chips{};
    unsigned reg = 0;
    for (bool& chip : chips) {
      chip = (reg & 1) != 0;
      reg >>= 1;
      if (chip || reg == 0) reg ^= 0x110;
    }
    return chips;
  }
  // The sample at which carrier cycle `cycle` (of 77 500 a second) of the second from `s` begins.
  std::int64_t Dcf77Cycle(std::int64_t s, double cycle) const { return At(s, cycle / 77500.0); }
  // The phase of chip `k` of the second from `s`, in degrees, from its middle.
  double Dcf77ChipPhase(std::int64_t s, int k) const {
    const double first = 15500 + 120.0 * k;
    return PhaseDegrees(Dcf77Cycle(s, first + 10), Dcf77Cycle(s, first + 110));
  }
  // The correlation of the chip phases with the sequence: about +15.6 for a
  // 0 (the sequence as it is, a 0 chip +15.6 degrees), -15.6 for a 1.
  double Dcf77Correlation(std::int64_t s) const {
    static const std::array<bool, 512> chips = Dcf77Chips();
    double sum = 0;
    for (int k = 0; k < 512; ++k) sum += (chips[k] ? -1 : 1) * Dcf77ChipPhase(s, k);
    return sum / 512;
  }

 private:
  std::vector<std::int16_t> x_;
  int rate_;
  double hz_;
  std::complex<double> reference_;
  std::vector<double> sums_;
  mutable std::vector<double> falls_env_;
  mutable double top_ = 0;
};

inline std::string BitText(const std::vector<bool>& bits) {
  std::string text;
  for (bool b : bits) text += b ? '1' : '0';
  return text;
}

}  // namespace minutemark::testing
