/*
 * Plays port writes as sound: a feeder thread keeps pumping the stream while Write queues changes
 * from the caller's side. A device error ends the feeder and reaches the caller through failure_,
 * thrown at the next Write.
 */
#include "machine/ports/audio_output.h"

#include <system_error>

namespace minutemark {

AudioOutput::AudioOutput(std::unique_ptr<AudioDevice> device, const std::string& pcm,
                         const CarrierFormat& format, SteadyClock steady)
    : stream_(std::move(device), pcm, format, std::move(steady)), feeder_([this] { Feed(); }) {}

AudioOutput::~AudioOutput() {
  stop_ = true;
  // Feed looks at stop_ only between pumps, so the join waits for the current one; Drop then has
  // the stream to itself.
  feeder_.join();
  stream_.Drop();
}

void AudioOutput::Feed() {
  while (!stop_) {
    const int error = stream_.Pump();
    if (error < 0) {
      failure_ = error;
      return;
    }
  }
}

void AudioOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t micros) {
  if (const int error = failure_; error < 0) {
    throw std::system_error(-error, std::generic_category(), "sound device " + stream_.pcm());
  }
  stream_.Queue((value & 1) != 0, micros);
}

}  // namespace minutemark
