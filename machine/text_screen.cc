#include "machine/text_screen.h"

#include <algorithm>

namespace minutemark {

void TextScreen::Clear() {
  ++revision_;
  for (Row& r : cells_) r.fill(' ');
  row_ = 1;
  column_ = 1;
  if (echo_ != nullptr) echo_->Cleared();
  EchoCursor();
}

void TextScreen::MoveCursor(int row, int column) {
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  column_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  EchoCursor();
}

void TextScreen::EchoCursor() {
  // Column 81 marks a wrap still pending after column 80 was written; the echo gets 80.
  if (echo_ != nullptr) echo_->CursorMoved(row_, column_ > kColumns ? kColumns : column_);
}

void TextScreen::Put(char c) {
  if (column_ > kColumns) {  // wrap as a teletype does; the bottom row does not scroll
    column_ = 1;
    if (row_ < kRows) ++row_;
  }
  cells_[row_ - 1][column_ - 1] = c;
  ++revision_;
  if (echo_ != nullptr) echo_->CellWritten(row_, column_, c);
  ++column_;
}

void TextScreen::End(Ending ending) {
  switch (ending) {
    case Ending::kEndOfLine:
      column_ = 1;
      if (row_ < kRows) ++row_;
      break;
    case Ending::kNextPrintZone: {
      const int zone = ((column_ - 1) / 14 + 1) * 14 + 1;  // next column 14k+1
      if (echo_ == nullptr && zone <= kColumns + 1) {
        ++revision_;
        std::fill(cells_[row_ - 1].begin() + (column_ - 1), cells_[row_ - 1].begin() + (zone - 1),
                  ' ');
        column_ = zone;
        break;
      }
      while (column_ < zone && column_ <= kColumns) Put(' ');
      break;
    }
    case Ending::kNone:
      break;
  }
}

void TextScreen::WriteText(TextView text, Ending ending) {
  if (echo_ == nullptr && column_ + static_cast<int>(text.size()) <= kColumns + 1) {
    // Within the row and with no one to tell: the cells at once (the
    // status line is written every second, and in --fast a year of them).
    if (!text.empty()) ++revision_;
    std::copy(text.begin(), text.end(), cells_[row_ - 1].begin() + (column_ - 1));
    column_ += static_cast<int>(text.size());
  } else {
    for (char c : text) Put(c);
  }
  End(ending);
  EchoCursor();
}

void TextScreen::WriteNumber(std::int16_t value, Ending ending) {
  WriteText(NumberText(value), ending);
}

void MachineServices::WriteNumber(std::int16_t value, Ending ending) {
  WriteText(NumberText(value), ending);
}

FixedText<8> NumberText(std::int16_t value) {
  FixedText<8> text;  // sign, up to five digits, blank
  text.Append(value < 0 ? '-' : ' ');
  // Widened before the negation, since 32768 does not fit in 16 bits.
  std::int32_t magnitude = value < 0 ? -static_cast<std::int32_t>(value) : value;
  char digits[5];
  int count = 0;
  // Collects the lowest digit first; the body runs once even for 0, giving " 0 ".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count > 0) text.Append(digits[--count]);
  text.Append(' ');
  return text;
}

}  // namespace minutemark
