/*
 * Passes the sound output's calls to alsa-lib on one PCM handle, which Open fills and the
 * destructor closes. Errors come back as the library's negative codes, so the caller decides what
 * to recover from. Open has to succeed before the calls that use the handle.
 */
#include "machine/linux/ports/audio_alsa.h"

namespace minutemark {
namespace {

// alsa-lib prints its own diagnostics on stderr; the output reports each
// failure once, as one line, instead.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaDevice::~AlsaDevice() {
  if (pcm_ != nullptr) snd_pcm_close(pcm_);
}

int AlsaDevice::Open(const std::string& pcm) {
  snd_lib_error_set_handler(Quiet);
  // Non-blocking, so a full buffer makes Write return -EAGAIN at once; the waiting is left to
  // Wait, which has a time limit.
  return snd_pcm_open(&pcm_, pcm.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
}

int AlsaDevice::Configure(unsigned channels, unsigned rate, unsigned latency_micros) {
  // No resampling: a resampler would filter a 77.5 kHz carrier away.
  return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate,
                            0, latency_micros);
}

int AlsaDevice::Sizes(long& buffer_frames, long& period_frames) {
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  const int error = snd_pcm_get_params(pcm_, &buffer, &period);
  buffer_frames = static_cast<long>(buffer);
  period_frames = static_cast<long>(period);
  return error;
}

long AlsaDevice::Avail() { return snd_pcm_avail(pcm_); }

int AlsaDevice::Delay(long& frames) {
  snd_pcm_sframes_t delay = 0;
  const int error = snd_pcm_delay(pcm_, &delay);
  frames = delay;
  return error;
}

long AlsaDevice::Write(const std::int16_t* frames, long count) {
  return snd_pcm_writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
}

int AlsaDevice::Wait(int timeout_millis) { return snd_pcm_wait(pcm_, timeout_millis); }

// The last argument keeps the library from printing a message about the recovery.
int AlsaDevice::Recover(int error) { return snd_pcm_recover(pcm_, error, 1); }

// Discards the queued frames, where a drain would play them out first.
void AlsaDevice::Drop() { snd_pcm_drop(pcm_); }

std::string AlsaDevice::ErrorText(int error) { return snd_strerror(error); }

}  // namespace minutemark
