#include "platform/linux/ports/audio_timeline.h"

#include <cmath>

#include "platform/linux/ports/carrier_signal.h"

namespace minutemark {
namespace {

constexpr double kFilterWeight = 1.0 / 8;  // each measurement's share of the filtered error

}  // namespace

AudioTimeline::AudioTimeline(int rate, std::int64_t lead_frames, std::int64_t tolerance_frames,
                             std::int64_t jump_frames)
    : rate_(rate), lead_(lead_frames), tolerance_(tolerance_frames), jump_(jump_frames) {}

std::int64_t AudioTimeline::Anchor(std::int64_t micros, std::int64_t frame) {
  anchored_ = true;
  anchor_micros_ = micros;
  anchor_frame_ = frame;
  error_ = 0;
  return frame;
}

std::int64_t AudioTimeline::FrameFor(std::int64_t micros, std::int64_t playing,
                                     std::int64_t first_free) {
  const std::int64_t measured = playing + lead_;
  if (!anchored_) {
    ++jumps_;
    return Anchor(micros, measured > first_free ? measured : first_free);
  }
  const std::int64_t predicted = anchor_frame_ + SamplesOf(micros - anchor_micros_, rate_);
  const std::int64_t error = measured - predicted;
  if (predicted < first_free || error > jump_ || error < -jump_) {
    ++jumps_;
    return Anchor(micros, measured > first_free ? measured : first_free);
  }
  error_ += (static_cast<double>(error) - error_) * kFilterWeight;
  if (std::abs(error_) <= static_cast<double>(tolerance_)) return predicted;
  // The clocks have drifted apart by the tolerance: move the anchor by what
  // the filter has seen, keeping the edges in order.
  ++slews_;
  std::int64_t moved = predicted + std::llround(error_);
  if (moved < first_free) moved = first_free;
  return Anchor(micros, moved);
}

}  // namespace minutemark
