// The PCM playback calls the sound output makes, behind a seam so that tests
// can play a stream on a virtual clock and fail any call with an errno.
#pragma once

#include <cstdint>
#include <string>

namespace minutemark {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;  // closes the device

  // Results are ALSA's: 0 or a count on success, a negative errno otherwise.
  // Opens for playback without blocking.
  virtual int Open(const std::string& pcm) = 0;
  // Interleaved signed 16 bit, `channels`, exactly `rate` (no resampling),
  // about `latency_micros` of buffer.
  virtual int Configure(unsigned channels, unsigned rate, unsigned latency_micros) = 0;
  virtual int Sizes(long& buffer_frames, long& period_frames) = 0;
  virtual long Avail() = 0;             // frames of room in the buffer
  virtual int Delay(long& frames) = 0;  // frames queued ahead of the one being played
  // Queues up to `count` frames without waiting; returns how many it took.
  virtual long Write(const std::int16_t* frames, long count) = 0;
  // Until there is room for a period, or `timeout_millis`: 1 ready, 0 not.
  virtual int Wait(int timeout_millis) = 0;
  // After an underrun or a suspend: makes the device playable again.
  virtual int Recover(int error) = 0;
  virtual void Drop() = 0;  // stops at once, discarding what is queued
  virtual std::string ErrorText(int error) = 0;
};

}  // namespace minutemark
