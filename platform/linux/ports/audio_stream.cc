/*
 * Turns timed edges into samples on a sound device. Queue and QueuePhase stamp an edge with the
 * steady clock and store it under the mutex; Pump, called over and over by one thread, waits for a
 * period of room, places the edges on frames, renders the period and hands it to the device. A
 * write may take only part of it, so the rest stays in out_ and nothing new is rendered until that
 * is gone.
 */
#include "platform/linux/ports/audio_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

std::string WhatToDoAfterOpen(int error) {
  switch (error) {
    case -EACCES:
    case -EPERM:
      return "join group audio (sudo adduser $USER audio), then log in again";
    case -EBUSY:
      return "another program holds it; end that one, or name a PCM that mixes";
    default:
      return "name a PCM that aplay -L lists, e.g. audio:hw:0 or audio:plughw:0";
  }
}

}  // namespace

std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AudioStream::AudioStream(std::unique_ptr<AudioDevice> device, const std::string& pcm,
                         const CarrierFormat& format, SteadyClock steady, SampleFilter* filter)
    : device_(std::move(device)),
      pcm_(pcm),
      steady_(std::move(steady)),
      signal_(format),
      filter_(filter),
      timeline_(format.sample_rate, 0, 0, 0) {
  int error = device_->Open(pcm);
  if (error < 0) FailOpen(error, WhatToDoAfterOpen(error));
  const unsigned rate = static_cast<unsigned>(format.sample_rate);
  error = device_->Configure(2, rate, kAudioLatencyMicros);
  // Mono is tried once stereo is refused. If it fails too, error still holds the reason of the
  // stereo attempt, and that is what gets reported.
  if (error < 0 && device_->Configure(1, rate, kAudioLatencyMicros) >= 0) {
    channels_ = 1;
    error = 0;
  }
  if (error < 0) {
    const std::string square = std::to_string(SquareSubHarmonic(format.carrier_hz).hz);
    FailOpen(error, "it cannot play " + std::to_string(rate) +
                        " Hz, 16 bit, unresampled; name a device that can (aplay -L)" +
                        (rate > 48000 ? ", or use --carrier " + square + " for 48000 Hz" : ""));
  }
  error = device_->Sizes(buffer_, period_);
  // Pump renders one period at a time, so a period must be positive and fit in the buffer. Sizes
  // that break this without an error code are reported as -EINVAL.
  if (error < 0 || period_ <= 0 || buffer_ < period_) {
    FailOpen(error < 0 ? error : -EINVAL, "the device reports no usable buffer");
  }
  // An edge lands past all the device may hold, and past the period that
  // may be rendered between its write and its placing.
  lead_ = buffer_ + 2 * period_ + signal_.ramp_samples();
  // Replaces the timeline built with zeros above, since the lead depends on the device's sizes.
  // The tolerance is half a millisecond and the jump limit 20 ms: 24 and 960 frames at 48000 Hz.
  timeline_ =
      AudioTimeline(format.sample_rate, lead_, format.sample_rate / 2000, format.sample_rate / 50);
}

void AudioStream::FailOpen(int error, const std::string& what_to_do) {
  throw SystemError(-error, "sound device " + pcm_, what_to_do, device_->ErrorText(error));
}

void AudioStream::Queue(CarrierLevel level, std::int64_t micros) {
  // The clock is read before the lock is taken, so time spent waiting for the mutex does not make
  // the edge look later than it was.
  const std::int64_t now = steady_();
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.push_back({level, -1, micros, now});
}

void AudioStream::QueuePhase(bool bit, std::int64_t micros) {
  const std::int64_t now = steady_();
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.push_back({CarrierLevel::kFull, bit ? 1 : 0, micros, now});
}

int AudioStream::Recovered(long error) {
  const int result = device_->Recover(static_cast<int>(error));
  return result < 0 ? result : 0;
}

// Microseconds by which the frames written, and a period more, run ahead of
// what the steady clock allows since the first write: a full buffer and two
// periods, and 2 % over the rate. A card's crystal is off by a few hundred
// parts per million at worst, so a real device never meets the limit.
std::int64_t AudioStream::AheadOfTheClock() const {
  if (first_write_ < 0) return 0;
  const std::int64_t rate = signal_.format().sample_rate;
  // With 48000 Hz, a buffer of 1920 and a period of 480, 3840 frames written give 3840 + 480 -
  // 2880 = 1440 beyond, due 1440 * 1000000 / 48960 = 29411 microseconds after the first write.
  const std::int64_t beyond = written_ + period_ - (buffer_ + 2 * period_);
  if (beyond <= 0) return 0;
  const std::int64_t due = beyond * 1'000'000 / (rate + rate / 50);
  return std::max<std::int64_t>(0, due - (steady_() - first_write_));
}

int AudioStream::Pump() {
  const std::size_t frames = out_.size() / channels_;
  if (out_done_ >= frames) {
    const long room = device_->Avail();
    // A recovery ends the turn with 0 and nothing rendered; the next turn asks for room again.
    if (room < 0) return Recovered(room);
    if (room < period_) {
      const int ready = device_->Wait(kAudioWaitMillis);
      return ready < 0 ? Recovered(ready) : 0;
    }
    ahead_micros_ = AheadOfTheClock();
    if (ahead_micros_ > 0) return 0;
    PlaceEdges();
    mono_.resize(static_cast<std::size_t>(period_));
    // Taken before Render advances the count, so that the filter learns the number of the first
    // sample in this block.
    const std::int64_t first = signal_.next_sample();
    signal_.Render(mono_);
    if (filter_) filter_->Apply(mono_, first);
    out_.resize(mono_.size() * channels_);
    for (std::size_t i = 0; i < mono_.size(); ++i) {
      for (unsigned c = 0; c < channels_; ++c) out_[i * channels_ + c] = mono_[i];
    }
    out_done_ = 0;
  }
  return WriteOut();
}

void AudioStream::PlaceEdges() {
  std::vector<Edge> edges;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap keeps the lock short: edges are placed from a private list while other threads go
    // on queueing.
    edges.swap(queued_);
  }
  if (edges.empty()) return;
  long delay = 0;
  if (device_->Delay(delay) < 0) delay = 0;  // not running: nothing queued plays yet
  const std::int64_t now = steady_();
  const std::int64_t rate = signal_.format().sample_rate;
  for (const Edge& edge : edges) {
    // The frame playing at the write: the one playing now, less the frames
    // played since (a period at most, so no overflow).
    const std::int64_t playing = written_ - delay - (now - edge.steady) * rate / 1'000'000;
    // A ramp starts half its length before its edge, so the edge needs that much room after the
    // samples already rendered. It must not come before the previous edge either, or the signal's
    // queues would be out of order.
    std::int64_t first_free = signal_.next_sample() + signal_.ramp_samples() / 2;
    if (first_free < last_edge_) first_free = last_edge_;
    last_edge_ = timeline_.FrameFor(edge.micros, playing, first_free);
    // For a phase symbol the level in the edge is only a filler and is not used.
    if (edge.phase < 0) {
      signal_.SetLevel(last_edge_, edge.level);
    } else {
      signal_.SetPhase(last_edge_, edge.phase != 0);
    }
    if (filter_) filter_->Anchor(last_edge_, edge.micros);
  }
}

int AudioStream::WriteOut() {
  const std::size_t frames = out_.size() / channels_;
  const long left = static_cast<long>(frames - out_done_);
  const long taken = device_->Write(out_.data() + out_done_ * channels_, left);
  // The untaken frames stay in out_ for a later turn, whether this wait ends with room, at its
  // timeout or in a recovery.
  if (taken == -EAGAIN) {
    const int ready = device_->Wait(kAudioWaitMillis);
    return ready < 0 ? Recovered(ready) : 0;
  }
  if (taken < 0) return Recovered(taken);
  if (first_write_ < 0) first_write_ = steady_();
  out_done_ += static_cast<std::size_t>(taken);
  written_ += taken;
  return 0;
}

}  // namespace minutemark
