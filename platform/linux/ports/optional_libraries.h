// The outputs' parts that need a library the build may be without: libgpiod
// for the gpio output, ALSA for the audio output (not installed, or turned
// off with -DMINUTEMARK_GPIOD=OFF or -DMINUTEMARK_ALSA=OFF). A build without
// one lists its output as not built in and refuses it with that message;
// optional_libraries.cc then stands in for the parts below.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/ports/audio_device.h"
#include "platform/linux/ports/device_survey.h"
#include "platform/linux/ports/gpio_calls.h"

#if !defined(MINUTEMARK_GPIOD) || !defined(MINUTEMARK_ALSA)
#error "MINUTEMARK_GPIOD and MINUTEMARK_ALSA come with minutemark_line_outputs"
#endif

namespace minutemark {

// The library this build is without for each output, or "" when it has it.
inline constexpr std::string_view kGpioBuiltWithout = MINUTEMARK_GPIOD ? "" : "libgpiod";
inline constexpr std::string_view kAudioBuiltWithout = MINUTEMARK_ALSA ? "" : "ALSA";

// The refusal of `kind` in a build without `library`: "the gpio output is not
// built in: this minutemark was built without libgpiod".
std::string NotBuiltIn(std::string_view kind, std::string_view library);

// libgpiod's C++ binding (gpio_calls.cc).
std::unique_ptr<GpioCalls> NewLibgpiodCalls();
// ALSA's PCM interface, and the playback devices of the cards this user may
// open, from its control interface (audio_alsa.cc).
std::unique_ptr<AudioDevice> NewAlsaDevice();
std::vector<PlaybackPcm> AlsaPlaybackPcms();

}  // namespace minutemark
