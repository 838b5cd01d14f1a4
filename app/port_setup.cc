#include "app/port_setup.h"

#include "machine/ports/audio_alsa.h"
#include "machine/ports/audio_output.h"
#include "machine/ports/carrier_signal.h"
#include "machine/ports/gpio_output.h"
#include "machine/ports/serial_output.h"
#include "machine/ports/wav_output.h"

namespace minutemark {
namespace {

// The outputs on serial modem lines, GPIO and sound; null when the options
// name another kind. Their constructors' one-line errors become SetupErrors.
std::unique_ptr<PortOutput> OpenLineOutput(const Options& options, std::int64_t start_micros) {
  const OutputTarget target = SplitOutput(options.output);
  try {
    if (target.kind == "serial") return std::make_unique<SerialOutput>(target.where);
    if (target.kind == "gpio") {
      std::string chip;
      unsigned line = 0;
      SplitGpioTarget(target.where, chip, line);  // checked with the options
      return std::make_unique<GpioOutput>(chip, line, options.active_low);
    }
    const CarrierFormat format = CarrierFormatFor(options.carrier_hz);
    if (target.kind == "audio") {
      return std::make_unique<AudioOutput>(std::make_unique<AlsaDevice>(),
                                           target.where.empty() ? "default" : target.where, format);
    }
    if (target.kind == "wav") {
      return std::make_unique<WavOutput>(target.where, format, start_micros);
    }
  } catch (const std::exception& e) {
    throw SetupError(e.what());
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t,
                                           std::int64_t start_micros) {
  if (options.output == "none") return std::make_unique<NullPortOutput>();
  if (auto output = OpenLineOutput(options, start_micros)) return output;
  throw SetupError("the parallel port output is not built yet; use --output none");
}

}  // namespace minutemark
