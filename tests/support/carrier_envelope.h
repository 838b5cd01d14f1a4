// An envelope detector for the carrier outputs' tests, written apart from
// the renderer: the mean square of each millisecond of samples, and the edges
// between full and reduced amplitude found from how much of a millisecond
// stood at each level. Streams, so that a long WAV need not be held.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace minutemark::testing {

struct CarrierEdge {
  double micros;  // from sample 0
  bool rising;
};

class EnvelopeDetector {
 public:
  explicit EnvelopeDetector(int sample_rate) : block_(sample_rate / 1000) {}

  void Feed(std::span<const std::int16_t> samples) {
    for (std::int16_t s : samples) {
      sum_ += static_cast<double>(s) * s;
      if (++filled_ == block_) {
        mean_squares_.push_back(sum_ / block_);
        sum_ = 0;
        filled_ = 0;
      }
    }
  }

  // The level of the full and of the reduced carrier (root mean square): the
  // medians of the blocks above and below the middle of the two extremes.
  double High() const { return std::sqrt(Median(true)); }
  double Low() const { return std::sqrt(Median(false)); }

  // The level (root mean square) of millisecond `ms`, 0 past the end.
  double LevelAt(std::size_t ms) const {
    return ms < mean_squares_.size() ? std::sqrt(mean_squares_[ms]) : 0;
  }

  std::vector<CarrierEdge> Edges() const {
    const double high = Median(true);
    const double low = Median(false);
    const double middle = (high + low) / 2;
    std::vector<CarrierEdge> edges;
    for (std::size_t k = 1; k < mean_squares_.size(); ++k) {
      const bool was_high = mean_squares_[k - 1] > middle;
      const bool is_high = mean_squares_[k] > middle;
      if (was_high == is_high) continue;
      // The time at the old level in blocks k-1 and k is the time from the
      // start of block k-1 to the edge.
      auto share_of_old = [&](double ms) {
        const double high_share = std::clamp((ms - low) / (high - low), 0.0, 1.0);
        return was_high ? high_share : 1.0 - high_share;
      };
      const double blocks = static_cast<double>(k - 1) + share_of_old(mean_squares_[k - 1]) +
                            share_of_old(mean_squares_[k]);
      edges.push_back({blocks * 1000.0, is_high});
    }
    return edges;
  }

 private:
  double Median(bool upper) const {
    if (mean_squares_.empty()) return 0;
    const auto [lo, hi] = std::minmax_element(mean_squares_.begin(), mean_squares_.end());
    const double middle = (*lo + *hi) / 2;
    std::vector<double> side;
    for (double ms : mean_squares_) {
      if ((ms > middle) == upper) side.push_back(ms);
    }
    if (side.empty()) return 0;
    std::nth_element(side.begin(), side.begin() + side.size() / 2, side.end());
    return side[side.size() / 2];
  }

  int block_;  // samples per millisecond
  int filled_ = 0;
  double sum_ = 0;
  std::vector<double> mean_squares_;
};

}  // namespace minutemark::testing

namespace minutemark::testing {

// The carrier's power against the noise's, as a receiver's narrow filter
// would see it: each millisecond of samples is fitted by a sine of the
// carrier's frequency (least squares); the fit is the carrier, what is left
// the noise. The carrier's power is the median fit of the blocks at full
// amplitude, the noise's the median rest of the same blocks. For sine carriers.
class SnrMeter {
 public:
  SnrMeter(int sample_rate, double carrier_hz)
      : rate_(sample_rate), omega_(2 * 3.14159265358979323846 * carrier_hz) {}

  void Feed(std::span<const std::int16_t> samples) {
    for (std::int16_t x : samples) {
      const double t = static_cast<double>(n_++) / rate_;
      const double s = std::sin(omega_ * t), c = std::cos(omega_ * t);
      ss_ += s * s, sc_ += s * c, cc_ += c * c, xs_ += x * s, xc_ += x * c;
      xx_ += static_cast<double>(x) * x;
      if (++filled_ == rate_ / 1000) EndBlock();
    }
  }

  double SnrDb() const {
    if (fits_.empty()) return 0;
    const double top = *std::max_element(fits_.begin(), fits_.end());
    std::vector<double> signal, noise;
    for (std::size_t i = 0; i < fits_.size(); ++i) {
      if (fits_[i] < top / 2) continue;
      signal.push_back(fits_[i]);
      noise.push_back(rests_[i]);
    }
    return 10 * std::log10(Median(signal) / Median(noise));
  }

 private:
  void EndBlock() {
    const double det = ss_ * cc_ - sc_ * sc_;
    const double a = (xs_ * cc_ - xc_ * sc_) / det;
    const double b = (xc_ * ss_ - xs_ * sc_) / det;
    fits_.push_back((a * a * ss_ + 2 * a * b * sc_ + b * b * cc_) / filled_);
    rests_.push_back((xx_ - a * xs_ - b * xc_) / (filled_ - 2));
    ss_ = sc_ = cc_ = xs_ = xc_ = xx_ = 0;
    filled_ = 0;
  }
  static double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }

  int rate_;
  double omega_;
  std::int64_t n_ = 0;
  int filled_ = 0;
  double ss_ = 0, sc_ = 0, cc_ = 0, xs_ = 0, xc_ = 0, xx_ = 0;
  std::vector<double> fits_, rests_;
};

}  // namespace minutemark::testing
