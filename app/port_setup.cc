#include "app/port_setup.h"

#include <exception>
#include <string>

#include "platform/linux/ports/vcd_trace.h"

namespace minutemark {
namespace {

// The kind's own output; its failures become one SetupError with the kind's
// way out.
std::unique_ptr<PortOutput> OpenKind(const Options& options, std::uint16_t address,
                                     std::int64_t start_micros, const PortEnvironment& environment,
                                     SampleFilter* sample_filter) {
  const OutputTarget target = SplitOutput(options.output);
  const OutputKind* kind = FindOutputKind(target.kind);
  if (kind == nullptr || !kind->accepts(target)) throw SetupError(CheckOutput(options.output));
  try {
    // The request refers to the options and to the local target instead of copying them, so an
    // opener must copy whatever its output keeps.
    return kind->open({options, target.where, address, start_micros, environment, sample_filter});
  } catch (const std::exception& e) {
    std::string line = e.what();
    if (!kind->setup_advice.empty()) line += "; " + std::string(kind->setup_advice);
    throw SetupError(line);
  }
}

}  // namespace

std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t address,
                                           ProgramClock& clock, const PortEnvironment& environment,
                                           SampleFilter* sample_filter, TraceNotice trace_notice) {
  const std::int64_t start_micros = clock.NowMicros();
  std::unique_ptr<PortOutput> output =
      OpenKind(options, address, start_micros, environment, sample_filter);
  try {
    if (!options.trace.empty()) {
      const TraceOrigin origin{start_micros, address, "minutemark " MINUTEMARK_VERSION,
                               SendsPhase(options)};
      output = std::make_unique<VcdTraceOutput>(options.trace, origin, clock, std::move(output),
                                                std::move(trace_notice));
    }
    // Only now, with every output open, are files created or emptied.
    output->Begin();
  } catch (const std::exception& e) {
    throw SetupError(e.what());
  }
  return output;
}

}  // namespace minutemark
