#include "app/port_setup.h"

#include <cerrno>
#include <string>

#include "machine/ports/parport_lookup.h"
#include "machine/ports/parport_output.h"
#include "machine/ports/vcd_trace.h"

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

}  // namespace

std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t address,
                                           std::int64_t start_micros,
                                           const PortEnvironment& environment) {
  // The port first: a failed claim then leaves no trace file behind.
  std::unique_ptr<PortOutput> output;
  if (options.output == "none") {
    output = std::make_unique<NullPortOutput>();
  } else {
    output = OpenParport(options, address, environment);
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
