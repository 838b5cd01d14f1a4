#include "app/port_setup.h"

#include <cerrno>
#include <string>

#include "machine/linux/ports/audio_alsa.h"
#include "machine/linux/ports/audio_output.h"
#include "machine/linux/ports/carrier_signal.h"
#include "machine/linux/ports/gpio_output.h"
#include "machine/linux/ports/parport_lookup.h"
#include "machine/linux/ports/parport_output.h"
#include "machine/linux/ports/serial_output.h"
#include "machine/linux/ports/vcd_trace.h"
#include "machine/linux/ports/wav_output.h"

namespace minutemark {
namespace {

constexpr const char kWayOut[] =
    "; name the device with --device PATH, or run without a port: --output none";

// What usually lies behind a failure of ppdev, for the error line.
std::string Advice(ParportError::Step step, int error) {
  if (step == ParportError::Step::kOpen) {
    switch (error) {
      case ENOENT:
        return " (load the driver: modprobe ppdev)";
      case EACCES:
      case EPERM:
        return " (join group lp: adduser $USER lp, then log in again)";
      case ENXIO:
      case ENODEV:
        return " (no port behind this node)";
      default:
        return "";
    }
  }
  switch (error) {
    case ENXIO:
    case EBUSY:
      return " (another program or driver has the port; unload the printer driver:"
             " modprobe -r lp)";
    case ENOTTY:
    case EINVAL:
      return " (not a ppdev parallel port node)";
    default:
      return "";
  }
}

std::unique_ptr<PortOutput> OpenParport(const Options& options, std::uint16_t address,
                                        const PortEnvironment& environment) {
  std::string device = options.device;
  std::string which;
  if (device.empty()) {
    const ParportLookup found = FindParport(address, environment.proc_root);
    if (found.device.empty()) {
      throw SetupError("no parallel port at " + HexAddress(address) + ": " + found.problem +
                       kWayOut);
    }
    device = found.device;
    which = " (the port at " + HexAddress(address) + ")";
  }
  try {
    return std::make_unique<ParportOutput>(*environment.device_calls, device);
  } catch (const ParportError& e) {
    const std::string action = e.step() == ParportError::Step::kOpen ? "open " : "claim ";
    throw SetupError("cannot " + action + device + which + ": " + e.code().message() +
                     Advice(e.step(), e.code().value()) + kWayOut);
  }
}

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
    const CarrierFormat format =
        CarrierFormatFor({options.carrier_hz, kDcf77Carrier.reduced_amplitude});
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

std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t address,
                                           std::int64_t start_micros,
                                           const PortEnvironment& environment) {
  // The output first: one that fails then leaves no trace file behind.
  std::unique_ptr<PortOutput> output;
  if (options.output == "none") {
    output = std::make_unique<NullPortOutput>();
  } else if (options.output == "parport") {
    output = OpenParport(options, address, environment);
  } else {
    output = OpenLineOutput(options, start_micros);
    if (!output) throw SetupError("unknown output '" + options.output + "'");
  }
  if (options.trace.empty()) return output;
  try {
    return std::make_unique<VcdTraceOutput>(
        options.trace, TraceOrigin{start_micros, address, "minutemark " MINUTEMARK_VERSION},
        std::move(output));
  } catch (const std::system_error& e) {
    throw SetupError(e.what());
  }
}

}  // namespace minutemark
