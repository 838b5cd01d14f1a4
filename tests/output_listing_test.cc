/*
 * Checks the device listing against an invented machine. FakeMachine puts files for /dev, /proc
 * and /sys in a temporary directory and answers, as the DeviceSurvey, who may open a node and what
 * chips and sound cards say. The listing functions receive both in a ListingPlace, so they read
 * below the fake root and open devices through the fakes, which note each open. A test describes
 * the machine first, then lists it and compares the text or the entries. Builds without libgpiod
 * or ALSA skip the full listings, and the last test covers what they show.
 */
#include "platform/linux/ports/output_listing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "app/options.h"
#include "app/output_kinds.h"
#include "app/port_setup.h"
#include "platform/linux/ports/optional_libraries.h"
#include "platform/linux/time_control_clocks.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

// A machine's devices: nodes under a fake root, who may open them, the GPIO
// chips' line counts and the sound cards' rates.
class FakeMachine final : public DeviceSurvey {
 public:
  // One sound device: pcm is what the survey reports up front, while rates and open_error come out
  // only when Sound is opened and configured.
  struct Pcm {
    PlaybackPcm pcm;
    std::set<unsigned> rates;  // what it plays
    int open_error = 0;        // negative errno
  };

  // An empty ordinary file stands for the device node. The leading slash is cut off, so
  // '/dev/ttyS0' goes to TempDir as 'dev/ttyS0'.
  void Node(const std::string& path) { dir_.Put(path.substr(1), ""); }
  void File(const std::string& path, const std::string& text) { dir_.Put(path.substr(1), text); }
  void Deny(const std::string& path, const std::string& group) { denied_[path] = group; }
  // The error is a positive errno here, because it is thrown as a system_error; Card takes a
  // negative one, as ALSA calls return it.
  void Chip(const std::string& path, unsigned lines, int error = 0) {
    Node(path);
    chips_[path] = {lines, error};
  }
  void Card(int card, int device, const std::string& name, std::set<unsigned> rates,
            int open_error = 0) {
    Pcm& pcm = pcms_.emplace_back();
    pcm.pcm.card = card;
    pcm.pcm.device = device;
    pcm.pcm.name = name;
    pcm.rates = std::move(rates);
    pcm.open_error = open_error;
  }
  const std::string& root() const { return dir_.path(); }
  std::vector<std::string> opened;  // chips and PCMs, in the order opened

  // The path comes with the temporary root in front, which is cut off to get the name the test
  // used. The path must therefore begin with root(). A node without a Deny entry may be opened.
  NodeAccess Access(const std::string& path) override {
    const std::string node = path.substr(root().size());
    const auto denied = denied_.find(node);
    if (denied == denied_.end()) return {true, "root"};
    return {false, denied->second};
  }
  // The object handed out keeps a reference to this machine, so the machine must outlive it; the
  // same holds for NewAudioDevice.
  std::unique_ptr<GpioCalls> NewGpioCalls() override { return std::make_unique<Calls>(*this); }
  std::vector<PlaybackPcm> PlaybackPcms() override {
    std::vector<PlaybackPcm> pcms;
    for (const Pcm& p : pcms_) pcms.push_back(p.pcm);
    return pcms;
  }
  std::unique_ptr<AudioDevice> NewAudioDevice() override { return std::make_unique<Sound>(*this); }

 private:
  struct ChipAnswer {
    unsigned lines;
    int error;
  };
  class Calls final : public GpioCalls {
   public:
    explicit Calls(FakeMachine& m) : m_(m) {}
    // The open is noted before the answer, so a failed attempt shows in 'opened' too. A chip that
    // was not set up with Chip makes at() throw std::out_of_range.
    unsigned OpenChip(const std::string& chip) override {
      const std::string node = chip.substr(m_.root().size());
      m_.opened.push_back(node);
      const ChipAnswer answer = m_.chips_.at(node);
      if (answer.error != 0) throw std::system_error(answer.error, std::system_category(), node);
      return answer.lines;
    }
    // The tests here need only the line count from OpenChip, so the calls that would drive a line
    // do nothing.
    void RequestOutput(unsigned, const std::string&, bool, int) override {}
    void SetValue(int) override {}
    void Release() noexcept override {}

   private:
    FakeMachine& m_;
  };
  class Sound final : public AudioDevice {
   public:
    explicit Sound(FakeMachine& m) : m_(m) {}
    // Finds the card by the name ALSA would use: card 1, device 3 is 'plughw:1,3'. Any other name
    // gives -ENOENT, and a known card gives its own open_error, 0 when it opens.
    int Open(const std::string& pcm) override {
      m_.opened.push_back(pcm);
      for (const Pcm& p : m_.pcms_) {
        const std::string name =
            "plughw:" + std::to_string(p.pcm.card) + "," + std::to_string(p.pcm.device);
        if (name == pcm) card_ = &p;
      }
      return card_ == nullptr ? -ENOENT : card_->open_error;
    }
    // Needs an Open that found its card, since card_ is null until then. The rate must be in the
    // set exactly; there is no rounding to a near one.
    int Configure(unsigned, unsigned rate, unsigned) override {
      return card_->rates.count(rate) != 0 ? 0 : -EINVAL;
    }
    int Sizes(long&, long&) override { return 0; }
    long Avail() override { return 0; }
    int Delay(long&) override { return 0; }
    long Write(const std::int16_t*, long) override { return 0; }
    int Wait(int) override { return 0; }
    int Recover(int error) override { return error; }
    void Drop() override {}
    // ALSA errors are negative and strerror wants the positive number, hence the sign change.
    std::string ErrorText(int error) override { return std::strerror(-error); }

   private:
    FakeMachine& m_;
    // Points into the machine's vector, so adding a card after Open could leave it dangling; the
    // tests add their cards before they list.
    const Pcm* card_ = nullptr;
  };

  TempDir dir_;
  std::map<std::string, std::string> denied_;  // node -> its group
  std::map<std::string, ChipAnswer> chips_;
  std::vector<Pcm> pcms_;
};

// As --list-outputs gives it, from the table of outputs.
std::string Listing(FakeMachine& machine) { return ListOutputs({machine.root(), machine}); }

// The listings below show every kind's devices; a build without libgpiod or
// ALSA lists those kinds as not built in instead (the last test).
bool AllBuiltIn() { return kGpioBuiltWithout.empty() && kAudioBuiltWithout.empty(); }

TEST(OutputListing, ABareMachineSaysNonePerKind) {
  if (!AllBuiltIn()) GTEST_SKIP() << "built without libgpiod or ALSA";
  FakeMachine machine;
  machine.Node("/dev/null");
  machine.Node("/dev/ttyS");  // no number: not a port
  EXPECT_EQ(Listing(machine),
            "parport  none  (no parallel port driver loaded: sudo modprobe parport_pc ppdev)\n"
            "serial   none\n"
            "gpio     none\n"
            "audio    none\n");
  // The driver loaded, but no port found.
  machine.File("/proc/sys/dev/parport/default/timeslice", "200\n");
  // With the driver's directory present the modprobe hint would mislead, so the line says only
  // 'none'. at(0) throws on an empty list, where an index would be undefined.
  EXPECT_EQ(ListParports({machine.root(), machine}).at(0).what, "none");
  EXPECT_EQ(ListParports({machine.root(), machine}).at(0).problem, "");
}

TEST(OutputListing, OneOfEachWithTheOptionsThatUseIt) {
  if (!AllBuiltIn()) GTEST_SKIP() << "built without libgpiod or ALSA";
  FakeMachine machine;
  // The first number is the base address in decimal and the listing shows it in hex: 632 is 278h.
  // The address also picks the option: 278h is reached by the word LPT2, while C000h has no word
  // and needs --device.
  machine.File("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");     // 378h
  machine.File("/proc/sys/dev/parport/parport1/base-addr", "632\t1656\n");     // 278h
  machine.File("/proc/sys/dev/parport/parport2/base-addr", "49152\t49160\n");  // a PCI card
  for (const char* node : {"/dev/parport0", "/dev/parport1", "/dev/parport2"}) machine.Node(node);
  machine.Node("/dev/ttyS0");
  // A type other than 0 marks a real UART. ttyS1 below has type 0 and is left out of the listing.
  machine.File("/sys/class/tty/ttyS0/type", "4\n");
  machine.File("/sys/class/tty/ttyS0/port", "0x3F8\n");
  machine.Node("/dev/ttyS1");  // a node without a UART behind it
  machine.File("/sys/class/tty/ttyS1/type", "0\n");
  // Created before ttyUSB2 on purpose of order: the listing sorts by number, so 2 comes before 10,
  // where sorting by text would reverse them.
  machine.Node("/dev/ttyUSB10");
  machine.Node("/dev/ttyUSB2");
  machine.Node("/dev/ttyACM0");
  machine.Chip("/dev/gpiochip0", 54);
  machine.Card(0, 0, "HDA Intel PCH: ALC892 Analog", {44100, 48000, 96000, 192000});
  // A rate of 48 kHz can carry only tones below 24 kHz, so the default carrier of 77.5 kHz is out
  // of reach and the line offers --carrier 15500. The 192 kHz card needs no such option.
  machine.Card(1, 3, "USB Audio: USB Audio", {44100, 48000});
  // The columns are padded to the longest entry, here the first sound card, so a changed name or a
  // new device shifts the spaces of all lines.
  EXPECT_EQ(Listing(machine),
            "parport  /dev/parport0 at 378h                             "
            "--output parport\n"
            "parport  /dev/parport1 at 278h                             "
            "--output parport LPT2\n"
            "parport  /dev/parport2 at C000h                            "
            "--output parport --device /dev/parport2\n"
            "serial   /dev/ttyS0 at 3F8h                                "
            "--output serial:/dev/ttyS0\n"
            "serial   /dev/ttyUSB2                                      "
            "--output serial:/dev/ttyUSB2\n"
            "serial   /dev/ttyUSB10                                     "
            "--output serial:/dev/ttyUSB10\n"
            "serial   /dev/ttyACM0                                      "
            "--output serial:/dev/ttyACM0\n"
            "gpio     /dev/gpiochip0, 54 lines (0-53)                   "
            "--output gpio:gpiochip0:LINE\n"
            "audio    plughw:0,0 \"HDA Intel PCH: ALC892 Analog\", plays 192 kHz  "
            "--output audio:plughw:0,0\n"
            "audio    plughw:1,3 \"USB Audio: USB Audio\", up to 48 kHz   "
            "--output audio:plughw:1,3 --carrier 15500\n");
}

TEST(OutputListing, WithoutAccessItNamesTheGroupAndOpensNothing) {
  if (!AllBuiltIn()) GTEST_SKIP() << "built without libgpiod or ALSA";
  FakeMachine machine;
  // 956 is 3BCh, the address that the word LPT3 chooses. Lack of access does not hide the option,
  // it only adds the reason.
  machine.File("/proc/sys/dev/parport/parport0/base-addr", "956\t0\n");  // 3BCh
  machine.Node("/dev/parport0");
  machine.Deny("/dev/parport0", "lp");
  machine.Node("/dev/ttyUSB0");
  machine.Deny("/dev/ttyUSB0", "dialout");
  machine.Chip("/dev/gpiochip0", 54);
  // With root as the group there is nothing useful to join, so the message is worded differently.
  machine.Deny("/dev/gpiochip0", "root");
  // No PCM is reported here. The card is known only from its control node and the id file, so its
  // line has a name but no option.
  machine.Node("/dev/snd/controlC0");
  machine.File("/proc/asound/card0/id", "PCH\n");
  machine.Deny("/dev/snd/controlC0", "audio");

  EXPECT_EQ(Listing(machine),
            "parport  /dev/parport0 at 3BCh  --output parport LPT3  (no access: join group lp)\n"
            "serial   /dev/ttyUSB0           --output serial:/dev/ttyUSB0  "
            "(no access: join group dialout)\n"
            "gpio     /dev/gpiochip0         --output gpio:gpiochip0:LINE  "
            "(no access: only root may open it)\n"
            "audio    card 0 \"PCH\"           (no access: join group audio)\n");
  // Access is asked before anything is opened. That is why the gpio line has no line count,
  // although the chip would answer 54.
  EXPECT_TRUE(machine.opened.empty());
}

// Does not skip as a whole in a build without the libraries: the parallel ports are checked in any
// case, gpio and audio each only when built in.
TEST(OutputListing, DevicesThatFailSayWhy) {
  FakeMachine machine;
  // The driver knows this port but /dev/parport0 is missing, which is a different problem from the
  // unreadable address of the next one.
  machine.File("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");  // no ppdev node
  machine.File("/proc/sys/dev/parport/parport1/base-addr", "garbage\n");
  machine.Chip("/dev/gpiochip1", 8, EBUSY);
  machine.Card(0, 0, "Busy", {192000}, -EBUSY);
  machine.Card(0, 1, "Slow", {8000});
  const ListingPlace place{machine.root(), machine};

  const std::vector<OfferedOutput> parports = ListParports(place);
  // Both ports must be listed in spite of their problems, and the count is asserted before
  // indexing.
  ASSERT_EQ(parports.size(), 2u);
  EXPECT_EQ(parports[0].problem, "no node: sudo modprobe ppdev");
  EXPECT_EQ(parports[1].what, "/dev/parport1");
  EXPECT_EQ(parports[1].options, "");
  EXPECT_EQ(parports[1].problem, "cannot read its base address: Invalid argument");
  if (kGpioBuiltWithout.empty()) {
    EXPECT_EQ(ListGpioChips(place).at(0).problem, "cannot open: Device or resource busy");
  }
  if (kAudioBuiltWithout.empty()) {
    const std::vector<OfferedOutput> sound = ListSoundCards(place);
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[0].problem, "busy: another program plays on it");
    // A card that cannot be played now gets its reason but no option to copy.
    EXPECT_EQ(sound[0].options, "");
    // The card opens, but 8000 is its only rate and Configure refuses the others.
    EXPECT_EQ(sound[1].problem, "plays neither 192 nor 48 kHz");
    EXPECT_EQ(sound[1].options, "");
  }
}

// libgpiod and ALSA are optional at build time. An output built without its
// library is listed as not built in, asking nothing of the machine, and
// refused with that line by the options and by the setup.
TEST(OutputListing, AnOutputBuiltWithoutItsLibraryIsListedAndRefusedAsNotBuiltIn) {
  struct Case {
    std::string_view kind, without;
    // A pointer to the listing function, so one loop can run the same checks on both kinds.
    std::vector<OfferedOutput> (*list)(const ListingPlace&);
    std::string output;
  };
  const Case cases[] = {
      {"gpio", kGpioBuiltWithout, ListGpioChips, "gpio:gpiochip0:3"},
      {"audio", kAudioBuiltWithout, ListSoundCards, "audio:hw:0"},
  };
  for (const Case& c : cases) {
    FakeMachine machine;
    // The machine has a chip and a card in either build. With the library the device must show;
    // without it the listing must ignore a device that is there.
    machine.Chip("/dev/gpiochip0", 8);
    machine.Card(0, 0, "Card", {192000});
    const std::vector<OfferedOutput> listed = c.list({machine.root(), machine});
    EXPECT_EQ(FindOutputKind(c.kind)->built_without, c.without);
    if (c.without.empty()) {
      EXPECT_NE(listed.at(0).what, "not built in") << c.kind;
      EXPECT_EQ(CheckOutput(c.output), "") << c.kind;
      continue;
    }
    ASSERT_EQ(listed.size(), 1u) << c.kind;
    EXPECT_EQ(listed[0].what, "not built in");
    EXPECT_EQ(listed[0].problem, "built without " + std::string(c.without));
    EXPECT_TRUE(machine.opened.empty());
    // One text serves both refusals below, from the parser and from the setup, so they cannot
    // drift apart.
    const std::string refusal = NotBuiltIn(c.kind, c.without);
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
    EXPECT_NE(refusal.find(std::string(c.kind)), std::string::npos);
    EXPECT_EQ(ParseOptions({"minutemark", "--output", c.output}).error, refusal);
    // Filled in by hand to get past the parser, which would already have refused the value; this
    // shows that the setup refuses it by itself.
    Options options;
    options.output = c.output;
    FastClock clock(0);
    try {
      OpenPortOutput(options, 0x378, clock);
      // Reached only if the open returns. An exception of another type is not caught here and
      // fails the test through GoogleTest.
      ADD_FAILURE() << c.output << " opened";
    } catch (const SetupError& e) {
      // Only the beginning is compared, so the setup may add more after the shared text.
      EXPECT_EQ(std::string(e.what()).rfind(refusal, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace minutemark
