// The carrier played on a sound card: the device opened and set up, the
// program's edges placed on the stream's frames, and one turn of the feeding
// that keeps the device's buffer full. No thread of its own: AudioOutput
// turns it, tests turn it by hand on a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/ports/audio_device.h"
#include "platform/linux/ports/audio_timeline.h"
#include "platform/linux/ports/carrier_signal.h"
#include "platform/linux/ports/sample_filter.h"

namespace minutemark {

// Microseconds of a monotonic clock; only differences count.
using SteadyClock = std::function<std::int64_t()>;
std::int64_t SteadyMicros();

constexpr unsigned kAudioLatencyMicros = 40'000;  // the device's buffer, roughly
constexpr int kAudioWaitMillis = 50;              // the longest a turn waits for room

class AudioStream {
 public:
  // Opens `pcm` on `device` for `format` (stereo, or mono if the device has
  // only one channel). A failure is thrown as SystemError: the device, the
  // reason, what to do. `filter`, if any, changes the samples before they
  // are played (in the thread that turns Pump); it must outlive the stream.
  AudioStream(std::unique_ptr<AudioDevice> device, const std::string& pcm,
              const CarrierFormat& format, SteadyClock steady = SteadyMicros,
              SampleFilter* filter = nullptr);

  // From any thread: the carrier's level from program time `micros` on.
  void Queue(CarrierLevel level, std::int64_t micros);
  // From any thread: a second keying phase symbol `bit` begins at `micros`,
  // placed on the frames as an edge is.
  void QueuePhase(bool bit, std::int64_t micros);

  // One turn: waits (at most kAudioWaitMillis) for room, places the queued
  // edges and writes a period of the carrier. Returns 0, or the negative
  // errno of a failure the device did not recover from. A device that takes
  // frames faster than it could play them has no clock of its own (ALSA's
  // null PCM, a file): the turn then writes nothing, and ahead_micros() says
  // how long the caller should wait before the next.
  int Pump();
  std::int64_t ahead_micros() const { return ahead_micros_; }

  void Drop() { device_->Drop(); }
  AudioDevice& device() { return *device_; }
  const std::string& pcm() const { return pcm_; }
  const AudioTimeline& timeline() const { return timeline_; }
  std::int64_t lead_frames() const { return lead_; }

 private:
  struct Edge {
    CarrierLevel level;
    int phase;  // -1: a change of level; else the phase symbol of a second

    std::int64_t micros;  // program clock
    std::int64_t steady;  // when Queue was called
  };
  [[noreturn]] void FailOpen(int error, const std::string& what_to_do);
  void PlaceEdges();
  int WriteOut();
  std::int64_t AheadOfTheClock() const;
  int Recovered(long error);  // 0, or the error the device could not recover from

  std::unique_ptr<AudioDevice> device_;
  std::string pcm_;
  SteadyClock steady_;
  CarrierSignal signal_;
  SampleFilter* filter_;
  unsigned channels_ = 2;
  long buffer_ = 0;  // frames
  long period_ = 0;  // frames
  std::int64_t lead_ = 0;
  AudioTimeline timeline_;
  std::int64_t written_ = 0;       // frames the device has taken
  std::int64_t first_write_ = -1;  // steady micros of the first write; -1: none yet
  std::int64_t ahead_micros_ = 0;
  std::int64_t last_edge_ = 0;  // frame of the last edge placed
  std::vector<std::int16_t> mono_;
  std::vector<std::int16_t> out_;  // interleaved, from out_done_ on not yet taken
  std::size_t out_done_ = 0;       // frames of out_ taken

  std::mutex mutex_;  // guards queued_
  std::vector<Edge> queued_;
};

}  // namespace minutemark
