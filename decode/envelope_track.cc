#include "decode/envelope_track.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

namespace minutemark::decode {
namespace {

constexpr int kWindowMs = 1500;      // either side of each moment
constexpr int kShortestRunMs = 20;   // a shorter stretch at one level is noise
constexpr double kHysteresis = 0.1;  // of the window's span, either side of the threshold
// A window whose extremes are closer than this holds no change of level: a
// carrier's by 6 dB, a baseband line's by 2 % of the recording's span.
constexpr double kLeastCarrierSpan = 0.693;  // ln 2
constexpr double kLeastLineSpan = 0.02;
constexpr double kFloor = 1e-6;  // of full scale: digital silence, where the log needs a number

double Quantile(std::vector<float> values, double q) {
  if (values.empty()) return 0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * (values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// The extreme of `values` within `half` either side of each index.
std::vector<float> SlidingExtreme(const std::vector<float>& values, int half, bool highest) {
  const std::int64_t n = static_cast<std::int64_t>(values.size());
  std::vector<float> out(values.size());
  std::deque<std::int64_t> window;  // indices whose values are monotonic
  auto better = [&](float a, float b) { return highest ? a >= b : a <= b; };
  std::int64_t next = 0;
  for (std::int64_t k = 0; k < n; ++k) {
    for (; next < n && next <= k + half; ++next) {
      while (!window.empty() && better(values[next], values[window.back()])) window.pop_back();
      window.push_back(next);
    }
    while (window.front() < k - half) window.pop_front();
    out[k] = values[window.front()];
  }
  return out;
}

}  // namespace

Envelope EnvelopeOf(std::vector<Block>&& blocks) {
  // The spans from every tenth block: enough to tell, and no copy of hours.
  std::vector<float> means, amplitudes;
  for (std::size_t k = 0; k < blocks.size(); k += 10) {
    means.push_back(blocks[k].mean);
    amplitudes.push_back(blocks[k].ac);
  }
  const double mean_span = Quantile(means, 0.95) - Quantile(means, 0.05);
  const double amplitude_span = Quantile(amplitudes, 0.95) - Quantile(amplitudes, 0.05);
  Envelope envelope;
  envelope.baseband = mean_span > amplitude_span;
  envelope.level.reserve(blocks.size());
  for (const Block& b : blocks) envelope.level.push_back(envelope.baseband ? b.mean : b.ac);
  std::vector<Block>().swap(blocks);
  return envelope;
}

LevelTrack EnvelopeTrack(Envelope& envelope) {
  // A carrier's amplitude is cut in its logarithm, so that the threshold
  // sits as many dB below the full carrier as above the reduced one however
  // fast it fades; a line's level as it is (it may be negative).
  std::vector<float>& level = envelope.level;
  if (!envelope.baseband) {
    for (float& v : level) v = static_cast<float>(std::log(std::max<double>(v, kFloor)));
  }
  const std::int64_t n = static_cast<std::int64_t>(level.size());
  LevelTrack track;
  if (n == 0) return track;
  // Smoothed over 5 ms, so that noise neither sets the extremes nor flips
  // the level (the edges it moves stay where they were, on average).
  std::vector<float> smooth(level.size());
  for (std::int64_t k = 0; k < n; ++k) {
    double sum = 0;
    int count = 0;
    for (std::int64_t j = std::max<std::int64_t>(0, k - 2); j <= std::min(n - 1, k + 2); ++j) {
      sum += level[j];
      ++count;
    }
    smooth[k] = static_cast<float>(sum / count);
  }
  const std::vector<float> high = SlidingExtreme(smooth, kWindowMs, true);
  const std::vector<float> low = SlidingExtreme(smooth, kWindowMs, false);
  const double least_span = envelope.baseband
                                ? kLeastLineSpan * (Quantile(smooth, 0.99) - Quantile(smooth, 0.01))
                                : kLeastCarrierSpan;

  std::vector<bool> reduced(level.size());
  auto threshold = [&](std::int64_t k) { return (high[k] + low[k]) / 2; };
  bool state = false;
  for (std::int64_t k = 0; k < n; ++k) {
    const double span = high[k] - low[k];
    if (span > least_span) {
      if (k == 0) state = smooth[k] < threshold(k);
      if (smooth[k] < threshold(k) - kHysteresis * span) state = true;
      if (smooth[k] > threshold(k) + kHysteresis * span) state = false;
    }
    reduced[k] = state;
  }
  // Stretches shorter than kShortestRunMs take the level around them.
  for (std::int64_t k = 0; k < n;) {
    std::int64_t end = k;
    while (end < n && reduced[end] == reduced[k]) ++end;
    if (k > 0 && end < n && end - k < kShortestRunMs) {
      for (std::int64_t j = k; j < end; ++j) reduced[j] = !reduced[j];
      // Joined with the stretch before: look again from its start.
      while (k > 0 && reduced[k - 1] == reduced[k]) --k;
      continue;
    }
    k = end;
  }

  std::vector<float> full_levels, reduced_levels;
  track.starts_reduced = reduced[0];
  for (std::int64_t k = 0; k < n; ++k) {
    if (k % 10 == 0) (reduced[k] ? reduced_levels : full_levels).push_back(level[k]);
    if (k == 0 || reduced[k] == reduced[k - 1]) continue;
    // The hysteresis turns the state a block or two after the level crossed
    // the threshold: the crossing is between the middles of the two blocks
    // that lie either side of it, found back from here.
    std::int64_t at = k;
    auto past = [&](std::int64_t j) { return (smooth[j] < threshold(j)) == reduced[k]; };
    while (at > 1 && k - at < kShortestRunMs && past(at - 1)) --at;
    const double before = smooth[at - 1], after = smooth[at];
    const double share =
        before == after ? 0.5 : std::clamp((before - threshold(at)) / (before - after), 0.0, 1.0);
    const auto micros = static_cast<std::int64_t>((static_cast<double>(at) - 0.5 + share) * 1000);
    track.changes.push_back({micros, static_cast<bool>(reduced[k])});
  }
  // In dB (a log) for a carrier: the ratio of the medians; a reduced level
  // 60 dB down is a carrier switched off.
  const double full_median = Quantile(full_levels, 0.5);
  const double reduced_median = Quantile(reduced_levels, 0.5);
  envelope.contrast = !envelope.baseband && full_median - reduced_median < std::log(1000.0)
                          ? std::exp(full_median - reduced_median)
                          : 0;
  track.end_micros = n * 1000;
  return track;
}

}  // namespace minutemark::decode
