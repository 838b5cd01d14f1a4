/*
 * Takes output options from the command line to the opened device: words are parsed, the output is
 * split into a kind and a place, and the port is opened from the result. Mistakes in the words
 * must come back as an error text from parsing, while a device that is absent or unsuitable passes
 * parsing and shows up only as a SetupError on opening. Cases for kinds that this build lacks are
 * skipped, so the tests pass with or without the optional libraries.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/options.h"
#include "app/output_kinds.h"
#include "app/port_setup.h"
#include "platform/linux/time_control_clocks.h"

namespace minutemark {
namespace {

// Puts a program name in front, as the parser gets the whole command line. The words are taken by
// value, so the caller's list stays as it was.
ParsedOptions Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "minutemark");
  return ParseOptions(words);
}

// False for gpio or audio in a build without their library: those cases
// are left out here (OutputListing's tests check the refusal).
bool BuiltIn(const std::string& output) {
  // Takes a bare kind or a full output such as "wav:x.wav". The kind must be a known one, since
  // the result of the lookup is used unchecked.
  return FindOutputKind(SplitOutput(output).kind)->built_without.empty();
}

TEST(LineOutputOptions, OutputsOnModemLinesGpioAndSound) {
  struct Case {
    std::vector<std::string> args;
    std::string kind, where;
  };
  // Only the first colon separates kind and place. "wav:out:1.wav" is the kind "wav" with the file
  // "out:1.wav", and a sound device keeps the colons in its own name.
  const Case cases[] = {
      {{"--output", "serial:/dev/ttyUSB0"}, "serial", "/dev/ttyUSB0"},
      {{"--output=gpio:gpiochip0:17"}, "gpio", "gpiochip0:17"},
      {{"--output", "gpio:/dev/gpiochip1:4", "--active-low"}, "gpio", "/dev/gpiochip1:4"},
      {{"--output", "audio"}, "audio", ""},
      {{"--output", "audio:plughw:CARD=PCH,DEV=0"}, "audio", "plughw:CARD=PCH,DEV=0"},
      {{"--output", "wav:out:1.wav", "--carrier", "15500"}, "wav", "out:1.wav"},
  };
  for (const Case& c : cases) {
    if (!BuiltIn(c.kind)) continue;
    const ParsedOptions p = Parse(c.args);
    EXPECT_EQ(p.error, "") << c.args[1];
    const OutputTarget target = SplitOutput(p.options.output);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.where, c.where);
  }
  if (BuiltIn("gpio")) {
    EXPECT_TRUE(Parse({"--output", "gpio:gpiochip0:17", "--active-low"}).options.active_low);
    EXPECT_FALSE(Parse({"--output", "gpio:gpiochip0:17"}).options.active_low);
  }
  EXPECT_EQ(Parse({"--output", "wav:x.wav"}).options.carrier_hz, 77500);
  // The carrier comes before the output it belongs to, so whether the two fit can be judged only
  // after all the words are read.
  EXPECT_EQ(Parse({"--carrier", "15500", "--output", "wav:x.wav"}).options.carrier_hz, 15500);

  std::string chip;
  unsigned line = 0;
  // The place is split further into chip and line. The line starts at 0 above, so reading 4 shows
  // that the call has set it.
  ASSERT_TRUE(SplitGpioTarget("/dev/gpiochip1:4", chip, line));
  EXPECT_EQ(chip, "/dev/gpiochip1");
  EXPECT_EQ(line, 4u);
}

TEST(LineOutputOptions, BadValuesAndMisplacedOptionsNameTheCulprit) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--output", "serial"}, "unknown output 'serial'"},
      {{"--output", "serial:"}, "unknown output 'serial:'"},
      {{"--output", "gpio:gpiochip0"}, "unknown output 'gpio:gpiochip0'"},
      {{"--output", "gpio:gpiochip0:x"}, "unknown output 'gpio:gpiochip0:x'"},
      {{"--output", "gpio::3"}, "unknown output 'gpio::3'"},
      {{"--output", "gpio:gpiochip0:-1"}, "unknown output"},
      {{"--output", "audio:"}, "unknown output 'audio:'"},
      {{"--output", "wav"}, "unknown output 'wav'"},
      {{"--output", "wav:x.wav", "--carrier", "999"}, "--carrier '999'"},
      {{"--output", "wav:x.wav", "--carrier", "86401"}, "--carrier '86401'"},
      {{"--output", "wav:x.wav", "--carrier", "15.5k"}, "--carrier '15.5k'"},
      {{"--output", "wav:x.wav", "--carrier"}, "'--carrier' needs a value"},
      {{"--carrier", "15500"}, "--carrier needs --output audio[:PCM] or wav:FILE"},
      {{"--output", "serial:/dev/ttyS0", "--active-low"}, "--active-low needs --output gpio"},
      {{"--output", "none", "--device", "/dev/parport0"}, "--device needs --output parport"},
      {{"--fast", "--output", "audio:hw:0"}, "--fast cannot play on a sound card"},
  };
  for (const auto& [args, culprit] : cases) {
    // The output is not at a fixed place among the words, and one case has none; that case runs in
    // every build. Where "--output" does occur, a value must follow it in the table, because
    // output[1] reads the next word.
    const auto output = std::find(args.begin(), args.end(), "--output");
    if (output != args.end() && !BuiltIn(output[1])) continue;
    const ParsedOptions p = Parse(args);
    EXPECT_NE(p.error.find(culprit), std::string::npos) << p.error;
  }
}

TEST(LineOutputOptions, HelpListsTheOutputsAndTheirOptions) {
  // No case is skipped here: the help must name gpio and audio even in a build without their
  // libraries.
  for (const char* text : {"serial:DEVICE", "gpio:CHIP:LINE", "--active-low", "audio[:PCM]",
                           "wav:FILE", "--carrier HZ"}) {
    EXPECT_NE(HelpText().find(text), std::string::npos) << text;
  }
  // Goes from newline to newline. The newline itself is not counted, so a line may fill all 80
  // columns.
  for (std::size_t start = 0, end; (end = HelpText().find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << HelpText().substr(start, end - start);
  }
}

// What the machine here lacks is one line naming the device; the options
// reach the output they name.
TEST(LineOutputOptions, SetupOpensTheNamedOutputOrSaysWhy) {
  // /dev/null can be opened but has no modem lines, so it tests the failure after a successful
  // open. For the others the system's reason is left out, and just the start of the message is
  // compared.
  const std::pair<std::string, std::string> cases[] = {
      {"serial:/dev/nonexistent-tty", "serial device /dev/nonexistent-tty: "},
      {"serial:/dev/null", "serial device /dev/null: Inappropriate ioctl for device; "},
      {"gpio:nonexistent-chip:3", "gpio chip nonexistent-chip: "},
      {"audio:nonexistent-pcm", "sound device nonexistent-pcm: "},
      {"wav:/nonexistent-folder/x.wav", "wav file /nonexistent-folder/x.wav: "},
  };
  for (const auto& [output, start] : cases) {
    if (!BuiltIn(output)) continue;
    const ParsedOptions p = Parse({"--output", output});
    // Parsing must accept these names, or the check of the opening below would prove nothing.
    ASSERT_EQ(p.error, "");
    try {
      FastClock clock(0);
      OpenPortOutput(p.options, 0x378, clock);
      // Reached only if nothing was thrown. It records the failure and lets the loop go on to the
      // remaining outputs.
      ADD_FAILURE() << output << " opened";
    } catch (const SetupError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace minutemark
