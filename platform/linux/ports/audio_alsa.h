// The sound output's device on ALSA's PCM interface.
#pragma once

#include <alsa/asoundlib.h>

#include "platform/linux/ports/audio_device.h"

namespace minutemark {

// Owns one PCM handle and passes the calls of the interface on to alsa-lib with it. Open comes
// first, then Configure, and only then the calls about the buffer and its frames. Copying is
// deleted because two owners would close the same handle.
class AlsaDevice final : public AudioDevice {
 public:
  AlsaDevice() = default;
  ~AlsaDevice() override;
  AlsaDevice(const AlsaDevice&) = delete;
  AlsaDevice& operator=(const AlsaDevice&) = delete;

  int Open(const std::string& pcm) override;
  int Configure(unsigned channels, unsigned rate, unsigned latency_micros) override;
  int Sizes(long& buffer_frames, long& period_frames) override;
  long Avail() override;
  int Delay(long& frames) override;
  long Write(const std::int16_t* frames, long count) override;
  int Wait(int timeout_millis) override;
  int Recover(int error) override;
  void Drop() override;
  std::string ErrorText(int error) override;

 private:
  snd_pcm_t* pcm_ = nullptr;
};

}  // namespace minutemark
