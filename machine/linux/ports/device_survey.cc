/*
 * Answers the output listing's questions from the running machine. Access combines the kernel's
 * own permission check with the node's group, while PlaybackPcms walks the sound cards and, for
 * each one it can open, the card's PCM devices. The control handle is closed before the next card,
 * and what is kept is copied into strings.
 */
#include "machine/linux/ports/device_survey.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/linux/ports/audio_alsa.h"

namespace minutemark {
namespace {

// alsa-lib prints its own diagnostics on stderr; a card it cannot read is
// simply not listed.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// Falls back to the number as text when the group has no entry or the lookup fails.
std::string GroupName(gid_t gid) {
  std::vector<char> buffer(4096);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

// The playback devices of one open card.
void AddPlaybackDevices(snd_ctl_t* control, int card, std::vector<PlaybackPcm>& pcms) {
  snd_ctl_card_info_t* card_info = nullptr;
  // Stack memory, given back when this function returns, so a loop over cards does not pile it up.
  snd_ctl_card_info_alloca(&card_info);
  const std::string card_name =
      snd_ctl_card_info(control, card_info) == 0 ? snd_ctl_card_info_get_name(card_info) : "";
  snd_pcm_info_t* pcm_info = nullptr;
  snd_pcm_info_alloca(&pcm_info);
  int device = -1;
  while (snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0) {
    snd_pcm_info_set_device(pcm_info, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(pcm_info, 0);
    snd_pcm_info_set_stream(pcm_info, SND_PCM_STREAM_PLAYBACK);
    if (snd_ctl_pcm_info(control, pcm_info) != 0) continue;  // a capture-only device
    pcms.push_back({card, device, card_name + ": " + snd_pcm_info_get_name(pcm_info)});
  }
}

}  // namespace

NodeAccess SystemDeviceSurvey::Access(const std::string& path) {
  // AT_EACCESS checks the effective user and groups, which are the ones an open would use.
  NodeAccess access{::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0, ""};
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) access.group = GroupName(status.st_gid);
  return access;
}

std::unique_ptr<GpioCalls> SystemDeviceSurvey::NewGpioCalls() {
  return std::make_unique<LibgpiodCalls>();
}

std::vector<PlaybackPcm> SystemDeviceSurvey::PlaybackPcms() {
  // The handler is set for the whole process and stays in force after the listing.
  snd_lib_error_set_handler(Quiet);
  std::vector<PlaybackPcm> pcms;
  // -1 asks for the first card, and comes back after the last.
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

std::unique_ptr<AudioDevice> SystemDeviceSurvey::NewAudioDevice() {
  return std::make_unique<AlsaDevice>();
}

}  // namespace minutemark
