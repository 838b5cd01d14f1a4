// A change of the sound outputs' samples after the carrier is rendered and
// before they are written or played: test signals with noise or fading.
#pragma once

#include <cstdint>
#include <span>

namespace minutemark {

class SampleFilter {
 public:
  virtual ~SampleFilter() = default;

  // Stream sample `sample` is at program time `micros`. The output tells it
  // at every edge it places, so the filter follows the output's own timing
  // (a sound card's lead and drift); may be called from the output's thread.
  virtual void Anchor(std::int64_t sample, std::int64_t micros) = 0;

  // Changes rendered samples in place, in stream order, each sample once;
  // samples[0] is stream sample `first`.
  virtual void Apply(std::span<std::int16_t> samples, std::int64_t first) = 0;
};

}  // namespace minutemark
