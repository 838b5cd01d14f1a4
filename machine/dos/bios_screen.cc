#include "machine/dos/bios_screen.h"

#include "machine/dos/bios.h"

namespace minutemark::dos {
namespace {

constexpr std::uint8_t kGreyOnBlack = 0x07;

}  // namespace

BiosScreen::BiosScreen() : page_(ActiveVideoPage()) {}

void BiosScreen::Clear() {
  BlankWindow(kGreyOnBlack, kRows - 1, kColumns - 1);
  row_ = 1;
  column_ = 1;
  ShowCursor();
}

void BiosScreen::MoveCursor(int row, int column) {
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  column_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  ShowCursor();
}

void BiosScreen::WriteText(TextView text, Ending ending) {
  for (char c : text) Put(c);
  End(ending);
  ShowCursor();
}

void BiosScreen::WriteNumber(std::int16_t value, Ending ending) {
  WriteText(NumberText(value), ending);
}

void BiosScreen::Put(char c) {
  if (column_ > kColumns) {
    column_ = 1;
    if (row_ < kRows) ++row_;
  }
  // The character service writes at the hardware cursor and leaves it there.
  SetCursorPosition(page_, static_cast<std::uint8_t>(row_ - 1),
                    static_cast<std::uint8_t>(column_ - 1));
  WriteCharacter(page_, c, kGreyOnBlack);
  ++column_;
}

void BiosScreen::End(Ending ending) {
  switch (ending) {
    case Ending::kEndOfLine:
      column_ = 1;
      if (row_ < kRows) ++row_;
      break;
    case Ending::kNextPrintZone: {
      const int zone = ((column_ - 1) / 14 + 1) * 14 + 1;  // next column 14k+1
      while (column_ < zone && column_ <= kColumns) Put(' ');
      break;
    }
    case Ending::kNone:
      break;
  }
}

void BiosScreen::ShowCursor() {
  const int column = column_ > kColumns ? kColumns : column_;
  SetCursorPosition(page_, static_cast<std::uint8_t>(row_ - 1),
                    static_cast<std::uint8_t>(column - 1));
}

FixedText<8> NumberText(std::int16_t value) {
  FixedText<8> text;
  text.Append(value < 0 ? '-' : ' ');
  std::int32_t magnitude = value < 0 ? -static_cast<std::int32_t>(value) : value;
  char digits[5];  // 32768 at most
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count > 0) text.Append(digits[--count]);
  text.Append(' ');
  return text;
}

}  // namespace minutemark::dos
