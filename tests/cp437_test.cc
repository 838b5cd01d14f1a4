#include "platform/linux/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace minutemark {
namespace {

TEST(Cp437, ShowsTheBytesOfThePcScreen) {
  EXPECT_EQ(UnicodeOfCp437(0x8A), U'è');
  EXPECT_EQ(UnicodeOfCp437(0xC9), U'╔');
  EXPECT_EQ(UnicodeOfCp437(0xB3), U'│');
  EXPECT_EQ(UnicodeOfCp437(0xDB), U'█');
  EXPECT_EQ(UnicodeOfCp437(0xE1), U'ß');
  EXPECT_EQ(UnicodeOfCp437(0x01), U'☺');
  EXPECT_EQ(UnicodeOfCp437(0x7F), U'⌂');
  EXPECT_EQ(UnicodeOfCp437(0x00), U' ');
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(UnicodeOfCp437(static_cast<unsigned char>(c)), c);
}

TEST(Cp437, EveryByteShowsItsOwnCharacter) {
  // A slip in the table would show two bytes alike; the way back finds it.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(Cp437OfUnicode(UnicodeOfCp437(static_cast<unsigned char>(byte))), byte)
        << "byte " << byte;
  }
  EXPECT_EQ(Cp437OfUnicode(U'€'), -1);
}

TEST(Cp437, Utf8) {
  std::string text;
  for (char32_t c : {U'a', U'è', U'╔', U'😀'}) AppendUtf8(text, c);
  EXPECT_EQ(text, "a\xc3\xa8\xe2\x95\x94\xf0\x9f\x98\x80");
}

// A terminal shows a character only where its locale can encode it; else a
// plain stand-in, the same on the running screen and in the rows printed after.
TEST(Cp437, ShownAsTheLocaleCanOrPlain) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const std::pair<unsigned char, char32_t> ascii[] = {
      {0x8A, U'e'}, {0x80, U'C'}, {0x9A, U'U'}, {0xA4, U'n'}, {0xC9, U'?'}, {'A', U'A'}, {0, U' '}};
  for (const auto& [byte, shown] : ascii) EXPECT_EQ(ShownOfCp437(byte), shown) << int{byte};
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(ShownOfCp437(0x8A), U'è');
  std::string text;
  AppendInLocale(text, U'è');
  EXPECT_EQ(text, "\xc3\xa8");
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace minutemark
