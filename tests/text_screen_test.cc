/*
 * Writes text and numbers to a screen at chosen cursor positions, then reads the rows and the
 * cursor back to check what each write changed and where it left off. Rows and columns count from
 * 1. The ending given to a write decides where the cursor goes next: right behind the text, to the
 * next print zone, or to the start of the next row. Most checks first fill the row with other
 * characters, so a blank that was written can be told from a place left alone. The last test
 * compares fixed-capacity texts and needs no screen.
 */
#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace minutemark {
namespace {

// Takes exactly `width` characters, trailing blanks included, so an expected text must spell out
// its blanks.
std::string RowOf(const TextScreen& screen, int row, int width = 40) {
  return std::string(screen.RowText(row).data(), width);
}

TEST(TextScreen, TextOverwritesInPlaceAndLeavesTheRestOfTheRow) {
  TextScreen screen;
  screen.WriteText("abcdefgh", Ending::kNone);
  screen.MoveCursor(1, 3);
  screen.WriteText("XY", Ending::kEndOfLine);
  EXPECT_EQ(RowOf(screen, 1, 10), "abXYefgh  ");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(TextScreen, NextPrintZonePadsToColumn14kPlus1WithAtLeastOneBlank) {
  struct Case {
    int length;       // characters written from column 1
    int next_column;  // where the cursor stands after the zone
  };
  // Zones begin at columns 1, 15, 29 and 43. After 13 characters the cursor is at 14 and one blank
  // reaches 15. After 14 it already stands at 15, but a blank is still due, so the whole zone is
  // filled up to 29.
  const Case cases[] = {{0, 15}, {10, 15}, {13, 15}, {14, 29}, {20, 29}, {28, 43}};
  for (const Case& c : cases) {
    TextScreen screen;
    screen.MoveCursor(2, 1);
    // The view points into a temporary string, which lives until the end of this statement and so
    // outlasts the call.
    screen.WriteText(TextView(std::string(c.length, 'x').c_str(), c.length),
                     Ending::kNextPrintZone);
    EXPECT_EQ(screen.cursor_column(), c.next_column) << c.length;
  }
  TextScreen screen;
  // The date fills columns 1 to 10, the zone blanks 11 to 14 and the time 15 to 22; the # from
  // column 23 on must survive.
  screen.WriteText("################################", Ending::kNone);
  screen.MoveCursor(1, 1);
  screen.WriteText("12-21-2024", Ending::kNextPrintZone);
  screen.WriteText("17:21:58", Ending::kNone);
  EXPECT_EQ(RowOf(screen, 1, 24), "12-21-2024    17:21:58##");
}

TEST(TextScreen, NumbersHaveASignPlaceAndATrailingBlank) {
  const std::pair<std::int16_t, std::string> cases[] = {
      {0, " 0 "}, {1, " 1 "}, {58, " 58 "}, {-5, "-5 "}, {-32768, "-32768 "}, {32767, " 32767 "}};
  for (const auto& [value, text] : cases) {
    TextScreen screen;
    // Against this background a missing sign place or trailing blank would show as "=". For 58
    // four characters are written and the cursor ends at column 5.
    screen.WriteText("==========", Ending::kNone);
    screen.MoveCursor(1, 1);
    screen.WriteNumber(value, Ending::kNone);
    EXPECT_EQ(RowOf(screen, 1, static_cast<int>(text.size())), text);
    EXPECT_EQ(screen.cursor_column(), static_cast<int>(text.size()) + 1);
  }
}

TEST(TextScreen, ClearBlanksEverythingAndHomesTheCursor) {
  TextScreen screen;
  screen.MoveCursor(4, 59);
  screen.WriteText("^", Ending::kNone);
  screen.Clear();
  EXPECT_EQ(RowOf(screen, 4, 80), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Fixed texts compare their whole arrays: a text made shorter, emptied or
// written anew must equal the same text made at once, and differ from one
// that only shares a prefix or holds a zero character.
TEST(FixedText, EqualTextsAreEqualHoweverTheyWereMade) {
  FixedText<8> shortened(TextView("12:34:56"));
  shortened.Shorten(5);
  FixedText<8> rewritten(TextView("99:99:99"));
  rewritten.Clear();
  rewritten.Append(TextView("12:34"));
  FixedText<8> seconds_moved_on(TextView("12:34:56"));
  seconds_moved_on.Shorten(6);
  seconds_moved_on.Append(TextView("57"));
  const FixedText<8> made(TextView("12:34"));
  EXPECT_TRUE(shortened == made);
  EXPECT_TRUE(rewritten == made);
  EXPECT_TRUE(seconds_moved_on == FixedText<8>(TextView("12:34:57")));
  EXPECT_FALSE(FixedText<8>(TextView("12:3")) == made);
  // The explicit length of 6 keeps the final zero as a character of the text; read as a C string
  // it would end after "12:34" and compare equal.
  const char with_zero[] = {'1', '2', ':', '3', '4', '\0'};
  EXPECT_FALSE(FixedText<8>(TextView(with_zero, 6)) == made);
  const char key[] = {'\0', 'H'};  // a key of two characters, 0 and a scan code
  EXPECT_FALSE(FixedText<2>(TextView(key, 2)) == FixedText<2>(TextView(key, 1)));
}

}  // namespace
}  // namespace minutemark
