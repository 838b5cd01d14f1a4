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
