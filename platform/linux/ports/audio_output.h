// The port byte's level (CarrierLevelOf) as a time code's amplitude marks on
// a sound card's carrier. A
// feeder thread keeps the device's small buffer full; each edge is placed
// a fixed lead after the frame the card was playing at its write (see
// AudioTimeline), so the signal keeps the program's timing whatever the
// scheduling, only a constant few tens of milliseconds late.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/ports/audio_stream.h"
#include "platform/linux/ports/port_output.h"

namespace minutemark {

class AudioOutput final : public PortOutput {
 public:
  // Opens the device as AudioStream does (same errors, the same `filter`)
  // and starts playing the full carrier.
  AudioOutput(std::unique_ptr<AudioDevice> device, const std::string& pcm,
              const CarrierFormat& format, SteadyClock steady = SteadyMicros,
              SampleFilter* filter = nullptr);
  // Stops the feeder (within kAudioWaitMillis) and the sound at once.
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // A failure of the device since the last write is thrown here.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;
  void PhaseSecond(bool bit, std::int64_t micros) override;

  std::int64_t lead_frames() const { return stream_.lead_frames(); }

 private:
  void Feed();
  void ThrowFailure();  // the feeder's failure, if any

  AudioStream stream_;
  std::atomic<bool> stop_{false};
  std::atomic<int> failure_{0};  // the feeder's last error, negative errno
  std::thread feeder_;
};

}  // namespace minutemark
