// What the listing of outputs asks of the machine beyond the files under its
// root: who may open a node, and the GPIO and sound libraries. A seam, so
// that tests can list fake machines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/ports/audio_device.h"
#include "platform/linux/ports/gpio_calls.h"

namespace minutemark {

struct NodeAccess {
  bool may_open;      // read and write, for this process's user and groups
  std::string group;  // the node's group: the one to join when may_open is false
};

// A playback device of a sound card, as ALSA's control interface lists it.
struct PlaybackPcm {
  int card;          // N of hw:N,D
  int device;        // D
  std::string name;  // the card's and the device's names, e.g. "HDA Intel PCH: ALC892 Analog"
};

class DeviceSurvey {
 public:
  virtual ~DeviceSurvey() = default;
  virtual NodeAccess Access(const std::string& path) = 0;
  virtual std::unique_ptr<GpioCalls> NewGpioCalls() = 0;
  // The playback devices of the cards this user may open.
  virtual std::vector<PlaybackPcm> PlaybackPcms() = 0;
  virtual std::unique_ptr<AudioDevice> NewAudioDevice() = 0;
};

// This machine: faccessat(2) and stat(2), libgpiod, ALSA.
class SystemDeviceSurvey final : public DeviceSurvey {
 public:
  NodeAccess Access(const std::string& path) override;
  std::unique_ptr<GpioCalls> NewGpioCalls() override;
  std::vector<PlaybackPcm> PlaybackPcms() override;
  std::unique_ptr<AudioDevice> NewAudioDevice() override;
};

}  // namespace minutemark
