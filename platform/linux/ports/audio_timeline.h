// Where a sound card's stream carries each edge. The card plays in real time
// and what it has queued cannot change, so every edge lands a fixed lead
// after the frame the card was playing when the program wrote it. Between
// edges the program's clock rules: the frames advance with its microseconds,
// so pulse lengths are exact to a frame however the program was scheduled.
// The card's own clock drifts from the program's (tens of ppm), and the
// measured play position is noisy, so the anchor follows the measurements
// through a slow filter; a jump (a stepped or fast clock, a lost stream)
// moves it at once.
#pragma once

#include <cstdint>

namespace minutemark {

class AudioTimeline {
 public:
  // `lead_frames`: from the frame playing at a write to the frame of its edge,
  // more than the device's queue. `tolerance_frames`: the filtered error
  // allowed before the anchor moves. `jump_frames`: an error that moves it at
  // once.
  AudioTimeline(int rate, std::int64_t lead_frames, std::int64_t tolerance_frames,
                std::int64_t jump_frames);

  // The frame for an edge written at program time `micros` while the device
  // played frame `playing`; frames before `first_free` are queued already.
  std::int64_t FrameFor(std::int64_t micros, std::int64_t playing, std::int64_t first_free);

  int jumps() const { return jumps_; }  // anchorings at once, the first one too
  int slews() const { return slews_; }  // small moves of the anchor

 private:
  std::int64_t Anchor(std::int64_t micros, std::int64_t frame);

  int rate_;
  std::int64_t lead_, tolerance_, jump_;
  bool anchored_ = false;
  std::int64_t anchor_micros_ = 0;
  std::int64_t anchor_frame_ = 0;
  double error_ = 0;  // filtered measured-minus-predicted, frames
  int jumps_ = 0;
  int slews_ = 0;
};

}  // namespace minutemark
