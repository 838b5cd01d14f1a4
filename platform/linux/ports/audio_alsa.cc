/*
 * Plays on an ALSA PCM through thin calls that hand back alsa-lib's own results, and lists the
 * playback devices of the cards. One handle serves an output: Open fills it, Configure must follow
 * before frames are written, and the destructor closes it. The listing works through control
 * handles instead, so it opens no PCM.
 */
#include "platform/linux/ports/audio_alsa.h"

#include "platform/linux/ports/optional_libraries.h"

namespace minutemark {
namespace {

// alsa-lib prints its own diagnostics on stderr; the output reports each
// failure once, as one line, instead.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// The playback devices of one open card.
void AddPlaybackDevices(snd_ctl_t* control, int card, std::vector<PlaybackPcm>& pcms) {
  snd_ctl_card_info_t* card_info = nullptr;
  // The alloca memory lasts until this function returns, so the names are copied into strings
  // before that.
  snd_ctl_card_info_alloca(&card_info);
  const std::string card_name =
      snd_ctl_card_info(control, card_info) == 0 ? snd_ctl_card_info_get_name(card_info) : "";
  snd_pcm_info_t* pcm_info = nullptr;
  snd_pcm_info_alloca(&pcm_info);
  int device = -1;
  // The walk starts from -1, and alsa-lib sets device back to -1 after the last one, which ends
  // the loop just as an error does.
  while (snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0) {
    snd_pcm_info_set_device(pcm_info, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(pcm_info, 0);
    snd_pcm_info_set_stream(pcm_info, SND_PCM_STREAM_PLAYBACK);
    if (snd_ctl_pcm_info(control, pcm_info) != 0) continue;  // a capture-only device
    pcms.push_back({card, device, card_name + ": " + snd_pcm_info_get_name(pcm_info)});
  }
}

}  // namespace

AlsaDevice::~AlsaDevice() {
  if (pcm_ != nullptr) snd_pcm_close(pcm_);
}

int AlsaDevice::Open(const std::string& pcm) {
  snd_lib_error_set_handler(Quiet);
  // Because of SND_PCM_NONBLOCK, a write to a full buffer returns -EAGAIN instead of sleeping.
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
  // ALSA counts frames, not samples: in stereo, a count of 480 reads 960 values from the array.
  return snd_pcm_writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
}

int AlsaDevice::Wait(int timeout_millis) { return snd_pcm_wait(pcm_, timeout_millis); }

// The last argument keeps snd_pcm_recover from printing. It handles -EPIPE (underrun), -ESTRPIPE
// (suspend) and -EINTR, and gives any other error back unchanged.
int AlsaDevice::Recover(int error) { return snd_pcm_recover(pcm_, error, 1); }

void AlsaDevice::Drop() { snd_pcm_drop(pcm_); }

std::string AlsaDevice::ErrorText(int error) { return snd_strerror(error); }

std::unique_ptr<AudioDevice> NewAlsaDevice() { return std::make_unique<AlsaDevice>(); }

std::vector<PlaybackPcm> AlsaPlaybackPcms() {
  snd_lib_error_set_handler(Quiet);  // a card it cannot read is simply not listed
  std::vector<PlaybackPcm> pcms;
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    snd_ctl_t* control = nullptr;
    const std::string name = "hw:" + std::to_string(card);
    if (snd_ctl_open(&control, name.c_str(), SND_CTL_NONBLOCK) != 0) continue;
    AddPlaybackDevices(control, card, pcms);
    snd_ctl_close(control);
  }
  return pcms;
}

}  // namespace minutemark
