/*
 * Surveys the machine for each kind of output and lays the findings out as text. The List
 * functions fill `options` when a way to use the thing is known and `problem` when something
 * stands in the way; both may be set at once. Files are looked up under place.root, while
 * permissions, GPIO and sound are asked of place.survey. A port, chip or card that cannot be
 * opened becomes an entry with its reason, so the others are still listed.
 */
#include "platform/linux/ports/output_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "control/start_up.h"
#include "machine/command_word.h"
#include "platform/linux/ports/audio_stream.h"
#include "platform/linux/ports/carrier_signal.h"
#include "platform/linux/ports/optional_libraries.h"
#include "platform/linux/ports/parport_lookup.h"
#include "platform/linux/system/directory.h"

namespace minutemark {
namespace {

// The entries of `directory` named `prefix` and a number; none when it cannot be read.
std::vector<NumberedEntry> NumberedEntries(const std::string& directory,
                                           const std::string& prefix) {
  return ListNumbered(directory, prefix).entries;
}

// The first line of a small file (sysfs, procfs), or nothing.
std::optional<std::string> FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  return line;
}

// A failing stat counts as absent, whatever its errno; a symbolic link whose target is gone is
// absent too.
bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// An empty result means the node may be opened. An empty group is one that could not be found out,
// and joining group root is not advised, so both get the root-only text.
std::string AccessProblem(const NodeAccess& access) {
  if (access.may_open) return "";
  if (access.group.empty() || access.group == "root") return "no access: only root may open it";
  return "no access: join group " + access.group;
}

// Why the node at `node` (a path on the machine) cannot be opened, or "".
std::string NodeProblem(const ListingPlace& place, const std::string& node,
                        const std::string& when_missing) {
  const std::string path = place.root + node;
  if (!Exists(path)) return when_missing;
  return AccessProblem(place.survey.Access(path));
}

OfferedOutput Nothing(const std::string& kind, const std::string& problem = "") {
  return {kind, "none", "", problem};
}

// A kind whose library this build is without.
OfferedOutput NotBuiltInHere(const std::string& kind, std::string_view library) {
  return {kind, "not built in", "", "built without " + std::string(library)};
}

// The command word that chooses the port at `base`, if one does.
std::string ParportOptions(unsigned long base, const std::string& node) {
  // The empty word comes first, so the port chosen without a word is offered as plain "--output
  // parport". A base that none of the three words selects is named by its device node.
  for (const char* word : {"", "LPT2", "LPT3"}) {
    if (OutputPortFor(CommandWordOf(TextView(word, std::strlen(word)))) != base) continue;
    return std::string("--output parport") + (*word != '\0' ? " " : "") + word;
  }
  return "--output parport --device " + node;
}

// " at 3F8h" from a serial port's sysfs "port" ("0x3F8"); "" without one.
std::string SerialAddress(const std::string& sys_entry) {
  const std::optional<std::string> port = FirstLine(sys_entry + "/port");
  if (!port) return "";
  char* end = nullptr;
  const unsigned long address = std::strtoul(port->c_str(), &end, 16);
  // Text without a hex number and address 0 both count as no address. strtoul in base 16 accepts
  // the 0x prefix, so "0x3F8" gives 3F8h.
  if (end == port->c_str() || address == 0) return "";
  return " at " + BaseAddressText(address);
}

// Three outcomes: `plays` is true, or it is false with a problem (the device did not open), or
// false with none (it opened but refused the rate). Only the last makes OfferedPcm try a lower
// rate.
struct RateCheck {
  bool plays;
  std::string problem;  // when the device could not be opened
};

// Whether the PCM plays `rate` as the sound output asks for it: exactly,
// without resampling, in stereo or else mono.
RateCheck CheckRate(DeviceSurvey& survey, const std::string& pcm, unsigned rate) {
  const std::unique_ptr<AudioDevice> device = survey.NewAudioDevice();
  const int error = device->Open(pcm);
  if (error == -EBUSY) return {false, "busy: another program plays on it"};
  if (error < 0) return {false, "cannot open: " + device->ErrorText(error)};
  // Mono is tried only when stereo is refused; a result of 0 or more is success.
  const bool plays = device->Configure(2, rate, kAudioLatencyMicros) >= 0 ||
                     device->Configure(1, rate, kAudioLatencyMicros) >= 0;
  return {plays, ""};
}

// Tries the rate of the DCF77 sine first and falls back to the square wave's. A card that takes
// 192000 is offered with its name alone; one that takes only 48000 also gets "--carrier 15500",
// since the full carrier needs the higher rate.
OfferedOutput OfferedPcm(DeviceSurvey& survey, const PlaybackPcm& pcm) {
  // plughw converts the sample format and channels a card lacks; with
  // resampling off, as the output asks, the rates are the card's own.
  const std::string name = "plughw:" + std::to_string(pcm.card) + "," + std::to_string(pcm.device);
  OfferedOutput offered{"audio", name + " \"" + pcm.name + "\"", "", ""};
  const unsigned sine_rate = CarrierFormatFor(kDcf77Carrier).sample_rate;
  const RateCheck sine = CheckRate(survey, name, sine_rate);
  if (!sine.problem.empty()) {
    offered.problem = sine.problem;
  } else if (sine.plays) {
    offered.what += ", plays " + std::to_string(sine_rate / 1000) + " kHz";
    offered.options = "--output audio:" + name;
  } else {
    // 77500 / 3 is about 25833, still above kSquareUpToHz, so the fifth harmonic is used: 77500 /
    // 5 = 15500.
    const int square_hz = SquareSubHarmonic(kDcf77Carrier.frequency_hz).hz;  // 15500
    const unsigned square_rate =
        CarrierFormatFor({square_hz, kDcf77Carrier.reduced_amplitude}).sample_rate;
    if (CheckRate(survey, name, square_rate).plays) {
      offered.what += ", up to " + std::to_string(square_rate / 1000) + " kHz";
      offered.options = "--output audio:" + name + " --carrier " + std::to_string(square_hz);
    } else {
      offered.problem = "plays neither " + std::to_string(sine_rate / 1000) + " nor " +
                        std::to_string(square_rate / 1000) + " kHz";
    }
  }
  return offered;
}

// `text` and blanks up to `width`, but at least two.
std::string Padded(const std::string& text, std::size_t width) {
  // The sizes are unsigned, so the sum is compared before subtracting; width - size would wrap for
  // a longer text. At width 9 "audio" gets four blanks, and a text of 12 gets two.
  return text + std::string(text.size() + 2 > width ? 2 : width - text.size(), ' ');
}

}  // namespace

// ENOENT means that the driver's directory is missing, which loading the modules cures; another
// error is reported as it is. A directory that lists no port gives "none" without a problem.
std::vector<OfferedOutput> ListParports(const ListingPlace& place) {
  const KernelParports kernel = ListKernelParports(place.root + "/proc");
  if (kernel.error == ENOENT) {
    return {Nothing("parport", "no parallel port driver loaded: sudo modprobe parport_pc ppdev")};
  }
  if (kernel.error != 0) {
    return {Nothing("parport", std::string("cannot list /proc/sys/dev/parport: ") +
                                   std::strerror(kernel.error))};
  }
  std::vector<OfferedOutput> offered;
  for (const KernelParport& port : kernel.ports) {
    const std::string node = "/dev/" + port.name;
    // The base is meaningful only when read_error is 0, so an unreadable port is listed without
    // address or options.
    if (port.read_error != 0) {
      offered.push_back(
          {"parport", node, "",
           std::string("cannot read its base address: ") + std::strerror(port.read_error)});
      continue;
    }
    // The port is known from /proc, but its /dev node comes from ppdev, so a port can have an
    // address and still lack a node to open.
    offered.push_back({"parport", node + " at " + BaseAddressText(port.base),
                       ParportOptions(port.base, node),
                       NodeProblem(place, node, "no node: sudo modprobe ppdev")});
  }
  if (offered.empty()) return {Nothing("parport")};
  return offered;
}

std::vector<OfferedOutput> ListSerialPorts(const ListingPlace& place) {
  std::vector<OfferedOutput> offered;
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
    // Only ttyS ports are checked for type and address. If the type file cannot be read, value_or
    // gives "", which is not "0", and the port stays listed.
    const bool uart = std::strcmp(prefix, "ttyS") == 0;
    for (const NumberedEntry& entry : NumberedEntries(place.root + "/dev", prefix)) {
      const std::string node = "/dev/" + entry.name;
      const std::string sys_entry = place.root + "/sys/class/tty/" + entry.name;
      // The kernel keeps ttyS nodes for UARTs that are not there: type 0.
      if (uart && FirstLine(sys_entry + "/type").value_or("") == "0") continue;
      // The options are given even when access is refused: they hold once the user has joined the
      // group.
      offered.push_back({"serial", node + (uart ? SerialAddress(sys_entry) : ""),
                         "--output serial:" + node,
                         AccessProblem(place.survey.Access(place.root + node))});
    }
  }
  if (offered.empty()) return {Nothing("serial")};
  return offered;
}

std::vector<OfferedOutput> ListGpioChips(const ListingPlace& place) {
  if (!kGpioBuiltWithout.empty()) return {NotBuiltInHere("gpio", kGpioBuiltWithout)};
  std::vector<OfferedOutput> offered;
  for (const NumberedEntry& entry : NumberedEntries(place.root + "/dev", "gpiochip")) {
    const std::string node = "/dev/" + entry.name;
    // LINE is printed literally, for the user to replace with a line number.
    OfferedOutput chip{"gpio", node, "--output gpio:" + entry.name + ":LINE",
                       AccessProblem(place.survey.Access(place.root + node))};
    // The chip is opened only if its node is accessible, so the advice on which group to join is
    // not replaced by a plain open error.
    if (chip.problem.empty()) {
      const std::unique_ptr<GpioCalls> calls = place.survey.NewGpioCalls();
      try {
        const unsigned lines = calls->OpenChip(place.root + node);
        chip.what += ", " + std::to_string(lines) + " lines";
        // 54 lines read "54 lines (0-53)". With 0 lines the unsigned lines - 1 would wrap, so no
        // range is shown.
        if (lines > 0) chip.what += " (0-" + std::to_string(lines - 1) + ")";
      } catch (const std::system_error& e) {
        chip.problem = "cannot open: " + e.code().message();
      } catch (const std::exception& e) {
        chip.problem = std::string("cannot open: ") + e.what();
      }
      // Reached after success and after a caught failure alike, so no chip is held while the next
      // one is opened.
      calls->Release();
    }
    offered.push_back(chip);
  }
  if (offered.empty()) return {Nothing("gpio")};
  return offered;
}

std::vector<OfferedOutput> ListSoundCards(const ListingPlace& place) {
  if (!kAudioBuiltWithout.empty()) return {NotBuiltInHere("audio", kAudioBuiltWithout)};
  std::vector<OfferedOutput> offered;
  // ALSA lists only the cards it can open; the others are named here.
  for (const NumberedEntry& entry : NumberedEntries(place.root + "/dev/snd", "controlC")) {
    const NodeAccess access = place.survey.Access(place.root + "/dev/snd/" + entry.name);
    // Cards that may be opened are left to PlaybackPcms below; listing them here too would show
    // them twice.
    if (access.may_open) continue;
    const std::string card = std::to_string(entry.number);
    const std::optional<std::string> id =
        FirstLine(place.root + "/proc/asound/card" + card + "/id");
    offered.push_back(
        {"audio", "card " + card + (id ? " \"" + *id + "\"" : ""), "", AccessProblem(access)});
  }
  for (const PlaybackPcm& pcm : place.survey.PlaybackPcms()) {
    offered.push_back(OfferedPcm(place.survey, pcm));
  }
  if (offered.empty()) return {Nothing("audio")};
  return offered;
}

std::string OutputListing(const std::vector<OfferedOutput>& all) {
  constexpr std::size_t kKindWidth = 9;
  constexpr std::size_t kMostWhatWidth = 48;  // a longer one shifts its own line only
  std::size_t what_width = 0;
  for (const OfferedOutput& o : all) what_width = std::max(what_width, o.what.size());
  // If the longest text has 30 characters, the options start 32 after the column's start. If it
  // has 60, the cap makes the column 50, and that one line runs past it with two blanks.
  what_width = std::min(what_width, kMostWhatWidth) + 2;
  std::string text;
  for (const OfferedOutput& o : all) {
    std::string line = Padded(o.kind, kKindWidth) + Padded(o.what, what_width) + o.options;
    if (!o.problem.empty()) line += (o.options.empty() ? "(" : "  (") + o.problem + ")";
    // Drops the padding of a line that has neither options nor problem. For an all-blank line
    // find_last_not_of gives npos, and npos + 1 is 0, so the line is emptied.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace minutemark
