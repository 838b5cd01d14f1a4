// Every kind of output that --output names, in one table that the options,
// the setup and --help all read. A new output is one entry in the table
// (output_kinds.cc) beside its driver in platform/linux/ports/.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "platform/linux/ports/output_listing.h"
#include "platform/linux/ports/port_output.h"
#include "platform/linux/ports/sample_filter.h"
#include "platform/linux/system/system_calls.h"

namespace minutemark {

// An --output value split at its first colon: "audio:hw:0" gives audio and
// hw:0, "none" gives none and nothing.
struct OutputTarget {
  std::string kind;
  std::string where;
  bool has_colon = false;  // "audio:" has one, with nothing after it
};
OutputTarget SplitOutput(const std::string& output);
// gpio's CHIP:LINE, split at the last colon; false unless both are there
// and LINE is a decimal number.
bool SplitGpioTarget(const std::string& where, std::string& chip, unsigned& line);

// The options that only some kinds take, as bits.
enum OutputOption : unsigned {
  kDeviceOption = 1 << 0,     // --device
  kActiveLowOption = 1 << 1,  // --active-low
  kCarrierOption = 1 << 2,    // --carrier
};

// Where the outputs look for the kernel's ports and how they reach devices;
// tests put a small tree and recording calls here.
struct PortEnvironment {
  std::string proc_root = "/proc";
  SystemCalls* system_calls = &RealSystemCalls();
};

// What an output is opened with.
struct OutputRequest {
  const Options& options;
  const std::string& where;   // what follows the colon
  std::uint16_t address;      // the data register the command word chose
  std::int64_t start_micros;  // the program clock at the start
  const PortEnvironment& environment;
  SampleFilter* sample_filter = nullptr;  // of the outputs with samples, if any
};

// The entries a kind has; more may come as the program grows (the devices of
// the kind that this machine offers, say), each with a default here.
struct OutputKind {
  std::string_view name = {};     // before the colon: "gpio"
  std::string_view usage = {};    // as --output takes it: "gpio:CHIP:LINE"
  std::string_view example = {};  // a good value, for help and errors; may be empty
  // Whether what follows the colon (or its absence) is well formed.
  bool (*accepts)(const OutputTarget& target) = {};
  // Opens it; throws one line naming the device, the reason and what to do.
  std::unique_ptr<PortOutput> (*open)(const OutputRequest& request) = {};
  std::string_view help = {};          // one sentence for --help, wrapped there
  std::string_view setup_advice = {};  // the way out after any failure to open it; may be empty
  unsigned options = 0;                // the OutputOptions it takes
  std::string_view refuses_fast = {};  // why it cannot run with --fast; empty when it can
  // What this machine offers of it, for --list-outputs; null for a kind of
  // no devices.
  std::vector<OfferedOutput> (*list)(const ListingPlace& place) = nullptr;
  // The library this build is without for it ("libgpiod"): then it is refused
  // as not built in, whatever follows the colon. Empty when it is built in.
  std::string_view built_without = {};
};

std::span<const OutputKind> OutputKinds();
const OutputKind* FindOutputKind(std::string_view name);

// "" when `output` names a kind and a target it accepts; else the error.
std::string CheckOutput(const std::string& output);
// What this machine offers for each kind that has devices, in the table's
// order, one line each: --list-outputs.
std::string ListOutputs(const ListingPlace& place);
// Each kind's line for --help, below --output.
void AppendOutputKindsHelp(std::string& help);
// The usages of the kinds that take `option`: "audio[:PCM] or wav:FILE".
std::string UsagesTaking(unsigned option);
// Their names: "audio and wav".
std::string NamesTaking(unsigned option);

}  // namespace minutemark
