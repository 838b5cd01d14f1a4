#include "app/output_kinds.h"

#include <charconv>
#include <stdexcept>

#include "app/help_layout.h"
#include "platform/linux/ports/audio_output.h"
#include "platform/linux/ports/carrier_signal.h"
#include "platform/linux/ports/gpio_output.h"
#include "platform/linux/ports/optional_libraries.h"
#include "platform/linux/ports/parport_lookup.h"
#include "platform/linux/ports/parport_output.h"
#include "platform/linux/ports/serial_output.h"
#include "platform/linux/ports/wav_output.h"

namespace minutemark {
namespace {

// What may follow the colon.
bool NothingAfter(const OutputTarget& t) { return !t.has_colon; }
// Needs no look at has_colon: without a colon SplitOutput leaves where empty, so "wav" and "wav:"
// both fail here.
bool SomethingAfter(const OutputTarget& t) { return !t.where.empty(); }
// What this refuses is the lone colon: "audio" and "audio:hw:0" pass, "audio:" does not.
bool NothingOrSomething(const OutputTarget& t) { return !t.has_colon || !t.where.empty(); }
bool ChipAndLine(const OutputTarget& t) {
  std::string chip;
  unsigned line = 0;
  return SplitGpioTarget(t.where, chip, line);
}

// A device given with --device wins, and the address then serves for neither lookup nor message.
std::unique_ptr<PortOutput> OpenParport(const OutputRequest& r) {
  if (!r.options.device.empty()) {
    return std::make_unique<ParportOutput>(*r.environment.system_calls, r.options.device);
  }
  const ParportLookup found = FindParport(r.address, r.environment.proc_root);
  // The lookup reports failure as an empty device with the reason in problem. Throwing it lets
  // OpenKind append the setup advice of the kind.
  if (found.device.empty()) {
    throw std::runtime_error("no parallel port at " + HexAddress(r.address) + ": " + found.problem);
  }
  return std::make_unique<ParportOutput>(*r.environment.system_calls, found.device,
                                         "the port at " + HexAddress(r.address));
}

std::unique_ptr<PortOutput> OpenNone(const OutputRequest&) {
  return std::make_unique<NullPortOutput>();
}

std::unique_ptr<PortOutput> OpenSerial(const OutputRequest& r) {
  return std::make_unique<SerialOutput>(r.where, *r.environment.system_calls);
}

std::unique_ptr<PortOutput> OpenGpio(const OutputRequest& r) {
  std::string chip;
  unsigned line = 0;
  SplitGpioTarget(r.where, chip, line);  // accepted by ChipAndLine
  return std::make_unique<GpioOutput>(chip, line, r.options.active_low);
}

// The sound outputs' carrier: the code's reduced level at the frequency asked for.
CarrierFormat SoundCarrier(const Options& options) {
  return CarrierFormatFor({options.carrier_hz, TraitsOf(options.code).carrier.reduced_amplitude,
                           SoundPhaseOf(options)});
}

std::unique_ptr<PortOutput> OpenAudio(const OutputRequest& r) {
  return std::make_unique<AudioOutput>(NewAlsaDevice(), r.where.empty() ? "default" : r.where,
                                       SoundCarrier(r.options), SteadyMicros, r.sample_filter);
}

std::unique_ptr<PortOutput> OpenWav(const OutputRequest& r) {
  return std::make_unique<WavOutput>(r.where, SoundCarrier(r.options), r.start_micros,
                                     r.sample_filter);
}

// In the order --help lists them.
constexpr OutputKind kOutputKinds[] = {
    {.name = "parport",
     .usage = "parport",
     .accepts = NothingAfter,
     .open = OpenParport,
     .help = "the parallel port that WORD chooses, through the kernel's ppdev driver (the "
             "default)",
     .setup_advice = "name the device with --device PATH, or run without a port: --output none",
     .options = kDeviceOption,
     .list = ListParports},
    {.name = "none",
     .usage = "none",
     .accepts = NothingAfter,
     .open = OpenNone,
     .help = "nowhere: only --trace, if given, sees them"},
    {.name = "serial",
     .usage = "serial:DEVICE",
     .example = "serial:/dev/ttyUSB0",
     .accepts = SomethingAfter,
     .open = OpenSerial,
     .help = "the modem lines of a serial port (DTR follows D0, RTS follows D1)",
     .list = ListSerialPorts},
    {.name = "gpio",
     .usage = "gpio:CHIP:LINE",
     .example = "gpio:gpiochip0:17",
     .accepts = ChipAndLine,
     .open = OpenGpio,
     .help = "one GPIO line follows D0",
     .options = kActiveLowOption,
     .list = ListGpioChips,
     .built_without = kGpioBuiltWithout},
    {.name = "audio",
     .usage = "audio[:PCM]",
     .example = "audio:hw:0",
     .accepts = NothingOrSomething,
     .open = OpenAudio,
     .help = "the code's amplitude marks on a sound card's carrier (an ALSA PCM, \"default\" when "
             "none is named)",
     .options = kCarrierOption,
     .refuses_fast = "cannot play on a sound card; use wav:FILE",
     .list = ListSoundCards,
     .built_without = kAudioBuiltWithout},
    {.name = "wav",
     .usage = "wav:FILE",
     .example = "wav:minute.wav",
     .accepts = SomethingAfter,
     .open = OpenWav,
     .help = "the same carrier, written to a WAV file",
     .options = kCarrierOption},
};

// The usages or names of the kinds that take `option`, joined by `word`.
std::string Taking(unsigned option, std::string_view OutputKind::*field, const char* word) {
  // The member pointer lets one loop serve both usages and names. The joining word goes before
  // each match but the first, so kDeviceOption, which a single kind takes, gives plain "parport".
  std::string joined;
  for (const OutputKind& kind : kOutputKinds) {
    if ((kind.options & option) == 0) continue;
    if (!joined.empty()) joined += word;
    joined += kind.*field;
  }
  return joined;
}

}  // namespace

std::string ListOutputs(const ListingPlace& place) {
  std::vector<OfferedOutput> all;
  for (const OutputKind& kind : kOutputKinds) {
    if (kind.list == nullptr) continue;
    for (OfferedOutput& offered : kind.list(place)) all.push_back(std::move(offered));
  }
  return OutputListing(all);
}

// The span views a table of static storage, so it stays valid for the whole run, as do the
// pointers from FindOutputKind.
std::span<const OutputKind> OutputKinds() { return kOutputKinds; }

// Compares the whole name, letter case included: "Wav" finds nothing and gives null, which a
// caller must test for.
const OutputKind* FindOutputKind(std::string_view name) {
  for (const OutputKind& kind : kOutputKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

std::string CheckOutput(const std::string& output) {
  const OutputTarget target = SplitOutput(output);
  const OutputKind* kind = FindOutputKind(target.kind);
  if (kind != nullptr && !kind->built_without.empty())
    return NotBuiltIn(kind->name, kind->built_without);
  if (kind != nullptr && kind->accepts(target)) return "";
  std::string forms;
  if (kind != nullptr) {
    forms = kind->usage;
    if (!kind->example.empty()) forms += ", e.g. " + std::string(kind->example);
  } else {
    for (const OutputKind& k : kOutputKinds) {
      if (!forms.empty()) forms += ", ";
      forms += k.usage;
    }
  }
  return "unknown output '" + output + "' (" + forms + ")";
}

void AppendOutputKindsHelp(std::string& help) {
  for (const OutputKind& kind : kOutputKinds) {
    std::string text(kind.help);
    if (!kind.example.empty()) text += ", e.g. " + std::string(kind.example);
    AppendHelpEntry(help, 4, kind.usage, text);
  }
}

std::string UsagesTaking(unsigned option) { return Taking(option, &OutputKind::usage, " or "); }
std::string NamesTaking(unsigned option) { return Taking(option, &OutputKind::name, " and "); }

OutputTarget SplitOutput(const std::string& output) {
  const std::size_t colon = output.find(':');
  if (colon == std::string::npos) return {output, "", false};
  // In "audio:" the colon is the last character; substr from the very end gives an empty string
  // there and does not throw.
  return {output.substr(0, colon), output.substr(colon + 1), true};
}

// The chip may itself hold colons: "a:b:17" gives a:b and 17. Read the results only after true,
// because "x:17y" fails with line already set to 17 and chip untouched.
bool SplitGpioTarget(const std::string& where, std::string& chip, unsigned& line) {
  const std::size_t colon = where.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = where.data() + colon + 1;
  const char* end = where.data() + where.size();
  // For an unsigned, from_chars takes no sign, blank or 0x prefix, and it reports a number too
  // large for the type as an error. Comparing stop with end refuses trailing text.
  const auto [stop, error] = std::from_chars(first, end, line);
  if (first == end || error != std::errc() || stop != end) return false;
  chip = where.substr(0, colon);
  return true;
}

}  // namespace minutemark
