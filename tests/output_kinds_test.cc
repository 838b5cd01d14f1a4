/*
 * Checks the table of output kinds against rows written out here: which --output values pass,
 * which other options each kind takes, and how the help shows them. SplitOutput cuts a value into
 * its parts, FindOutputKind looks up the kind, and CheckOutput and the full parser must give the
 * same error. A kind may be compiled without its library, in which case its rows expect the 'not
 * built in' refusal or are skipped.
 */
#include "app/output_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/linux/ports/optional_libraries.h"

namespace minutemark {
namespace {

ParsedOptions Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "minutemark");
  return ParseOptions(words);
}

// The ending of an error when the kind itself is unknown. It spells out the usages in table order,
// so a new kind or a changed usage must be entered here too. A known kind with a bad rest names
// only its own form.
const std::string kEveryForm =
    "(parport, none, serial:DEVICE, gpio:CHIP:LINE, audio[:PCM], wav:FILE)";

TEST(OutputKinds, EachKindTakesItsFormAndRefusesOthersNamingTheForm) {
  const std::string serial = " (serial:DEVICE, e.g. serial:/dev/ttyUSB0)";
  const std::string gpio = " (gpio:CHIP:LINE, e.g. gpio:gpiochip0:17)";
  const std::string audio = " (audio[:PCM], e.g. audio:hw:0)";
  const std::string wav = " (wav:FILE, e.g. wav:minute.wav)";
  struct Case {
    std::string output;
    std::string error;  // "" when it is good
  };
  // The first colon ends the kind and the rest stays whole for audio and wav, so
  // 'audio:plughw:CARD=PCH,DEV=0' and 'wav:a:b.wav' are good. For gpio the rest must end in a line
  // number without sign or trailing letters. Kinds are matched in exact case, so 'Parport' is
  // unknown.
  const Case cases[] = {
      {"parport", ""},
      {"parport:", "unknown output 'parport:' (parport)"},
      {"parport:/dev/parport0", "unknown output 'parport:/dev/parport0' (parport)"},
      {"none", ""},
      {"none:x", "unknown output 'none:x' (none)"},
      {"serial:/dev/ttyUSB0", ""},
      {"serial", "unknown output 'serial'" + serial},
      {"serial:", "unknown output 'serial:'" + serial},
      {"gpio:gpiochip0:17", ""},
      {"gpio:/dev/gpiochip1:4", ""},
      {"gpio:a:b:3", ""},  // the chip is all before the last colon
      {"gpio:gpiochip0", "unknown output 'gpio:gpiochip0'" + gpio},
      {"gpio:gpiochip0:", "unknown output 'gpio:gpiochip0:'" + gpio},
      {"gpio::3", "unknown output 'gpio::3'" + gpio},
      {"gpio:gpiochip0:x", "unknown output 'gpio:gpiochip0:x'" + gpio},
      {"gpio:gpiochip0:-1", "unknown output 'gpio:gpiochip0:-1'" + gpio},
      {"gpio:gpiochip0:17x", "unknown output 'gpio:gpiochip0:17x'" + gpio},
      {"audio", ""},
      {"audio:plughw:CARD=PCH,DEV=0", ""},
      {"audio:", "unknown output 'audio:'" + audio},
      {"wav:a:b.wav", ""},
      {"wav", "unknown output 'wav'" + wav},
      {"wav:", "unknown output 'wav:'" + wav},
      {"", "unknown output '' " + kEveryForm},
      {"Parport", "unknown output 'Parport' " + kEveryForm},
      {"lpt:1", "unknown output 'lpt:1' " + kEveryForm},
  };
  std::set<std::string> taken;
  for (const Case& c : cases) {
    // In a build without its library, a kind is refused whatever follows.
    const OutputKind* kind = FindOutputKind(SplitOutput(c.output).kind);
    // An unknown kind gives a null pointer, so the null test must come first; such a row keeps its
    // own error.
    const std::string error = kind != nullptr && !kind->built_without.empty()
                                  ? NotBuiltIn(kind->name, kind->built_without)
                                  : c.error;
    EXPECT_EQ(CheckOutput(c.output), error) << c.output;
    const ParsedOptions p = Parse({"--output", c.output});
    EXPECT_EQ(p.error, error) << c.output;
    // This asks what the row says, not what this build answers. A kind without its library still
    // counts as covered, and the check after the loop holds in every build.
    if (c.error.empty()) {
      if (error.empty()) {
        EXPECT_EQ(p.options.output, c.output);
      }
      taken.insert(SplitOutput(c.output).kind);
    }
  }
  // Works from the table back to the rows: a kind added there without a good case here fails.
  for (const OutputKind& kind : OutputKinds()) {
    EXPECT_EQ(taken.count(std::string(kind.name)), 1u) << kind.name << " has no good case here";
  }
}

// Which kinds take --device, --active-low and --carrier, and which refuse
// --fast; each refusal names the kinds that would take the option.
TEST(OutputKinds, OptionsOfSomeKindsOnlyAreRefusedWithTheOthers) {
  // The position ties three things together: options[i], refusals[i] and the letter c.taken[i].
  // For wav 'nnyy' means --device and --active-low are refused, --carrier and --fast taken. A new
  // option needs an entry in each.
  const std::vector<std::string> options[] = {
      {"--device", "/dev/parport1"}, {"--active-low"}, {"--carrier", "15500"}, {"--fast"}};
  const std::string refusals[] = {
      "--device needs --output parport",
      "--active-low needs --output gpio:CHIP:LINE",
      "--carrier needs --output audio[:PCM] or wav:FILE",
      "--fast cannot play on a sound card; use wav:FILE",
  };
  struct Case {
    std::string output;
    std::string taken;  // per option above: y taken, n refused
  };
  const Case cases[] = {
      {"parport", "ynny"},          {"none", "nnny"},       {"serial:/dev/ttyS0", "nnny"},
      {"gpio:gpiochip0:4", "nyny"}, {"audio:hw:0", "nnyn"}, {"wav:x.wav", "nnyy"},
  };
  for (const Case& c : cases) {
    // A kind without its library is refused before its options matter, so the expected texts would
    // not appear.
    if (!FindOutputKind(SplitOutput(c.output).kind)->built_without.empty()) continue;
    for (std::size_t i = 0; i < std::size(options); ++i) {
      std::vector<std::string> args = {"--output", c.output};
      args.insert(args.end(), options[i].begin(), options[i].end());
      // The whole error is compared, so a second complaint or a different wording fails as well.
      EXPECT_EQ(Parse(args).error, c.taken[i] == 'y' ? "" : refusals[i])
          << c.output << " " << options[i][0];
    }
  }
}

TEST(OutputKinds, HelpListsEveryKindUnderOutputAndNamesTheKindsOfEachOption) {
  const std::string help = HelpText();
  std::size_t at = help.find("\n  --output KIND ");
  ASSERT_NE(at, std::string::npos) << help;
  for (const OutputKind& kind : OutputKinds()) {
    // The newline and four spaces tie the match to the start of a help line, and the space after
    // it keeps one usage from matching the beginning of a longer one.
    const std::size_t line = help.find("\n    " + std::string(kind.usage) + " ", at);
    EXPECT_NE(line, std::string::npos) << kind.usage;
    // After a miss the search stays at the last hit; starting from npos would make the later kinds
    // fail too.
    at = line == std::string::npos ? at : line;  // in the table's order
  }
  EXPECT_NE(help.find("--device PATH    with parport: "), std::string::npos);
  EXPECT_NE(help.find("--active-low     with gpio: "), std::string::npos);
  EXPECT_NE(help.find("--carrier HZ     with audio and wav: "), std::string::npos);
}

}  // namespace
}  // namespace minutemark
