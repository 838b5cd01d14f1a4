#include "platform/linux/system/printable.h"

#include <gtest/gtest.h>

namespace minutemark {
namespace {

// What may reach a terminal: text and UTF-8 as they are; controls, C1
// controls (which some terminals obey) and broken UTF-8 as escapes.
TEST(Printable, KeepsTextAndEscapesWhatWouldDriveTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/trace.vcd", "/tmp/trace.vcd"},
      {"Zürich ±2 ms", "Zürich ±2 ms"},
      {"a\nb\tc\r", "a\\nb\\tc\\r"},
      {"\x1b[2J", "\\e[2J"},
      {std::string("x\0y", 3), "x\\x00y"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},  // U+009B, the 8-bit CSI
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc3", "\\xc3"},                    // a sequence cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // an overlong '/'
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown) << shown;
}

// At most the bytes asked for, escapes counted as shown and never split.
TEST(Printable, CutsAtTheLengthAskedWithoutSplittingAnEscape) {
  EXPECT_EQ(Printable(std::string(100, 'x'), 10), "xxxxxxxxxx...");
  EXPECT_EQ(Printable(std::string(10, 'x'), 10), "xxxxxxxxxx");
  EXPECT_EQ(Printable("abcdefgh\x1b", 9), "abcdefgh...");
  EXPECT_EQ(Printable("abcdefg\xc3\xbc", 8), "abcdefg...");
}

}  // namespace
}  // namespace minutemark
