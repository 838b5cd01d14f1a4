#include "platform/linux/ports/optional_libraries.h"

#include <stdexcept>

namespace minutemark {

std::string NotBuiltIn(std::string_view kind, std::string_view library) {
  return "the " + std::string(kind) +
         " output is not built in: this minutemark was built without " + std::string(library);
}

// Without the library, what stands in for its parts. The output is refused
// before it is opened and listed without asking them, so these only answer
// a caller that skipped those checks, with the same line.
#if !MINUTEMARK_GPIOD
std::unique_ptr<GpioCalls> NewLibgpiodCalls() {
  throw std::runtime_error(NotBuiltIn("gpio", kGpioBuiltWithout));
}
#endif

#if !MINUTEMARK_ALSA
std::unique_ptr<AudioDevice> NewAlsaDevice() {
  throw std::runtime_error(NotBuiltIn("audio", kAudioBuiltWithout));
}
std::vector<PlaybackPcm> AlsaPlaybackPcms() {
  throw std::runtime_error(NotBuiltIn("audio", kAudioBuiltWithout));
}
#endif

}  // namespace minutemark
