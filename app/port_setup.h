// Opens the output that the options name, before the screen is touched.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "app/options.h"
#include "app/output_kinds.h"
#include "platform/linux/ports/port_output.h"
#include "platform/linux/ports/vcd_trace.h"
#include "platform/linux/program_clock.h"

namespace minutemark {

// A setup failure: one line that names the device or address, the reason and
// the way out. main prints it on stderr and exits 1.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `address` is the data register the command word chose; `clock` the
// program's, whose reading now is the time origin of a trace or WAV. It, and
// `sample_filter` (which the outputs with samples pass them through), must
// outlive the output; a trace says what befalls its file through
// `trace_notice`.
std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t address,
                                           ProgramClock& clock,
                                           const PortEnvironment& environment = {},
                                           SampleFilter* sample_filter = nullptr,
                                           TraceNotice trace_notice = {});

}  // namespace minutemark
