#include "platform/dos/bios_screen.h"

#include "platform/dos/bios.h"

namespace minutemark::dos {
namespace {

constexpr std::uint8_t kGreyOnBlack = 0x07;

}  // namespace

BiosScreen::BiosScreen() : page_(ActiveVideoPage()) {}

void BiosScreen::Cleared() {
  BlankWindow(kGreyOnBlack, TextScreen::kRows - 1, TextScreen::kColumns - 1);
}

void BiosScreen::CellWritten(int row, int column, char c) {
  // The character service writes at the hardware cursor and leaves it there.
  CursorMoved(row, column);
  WriteCharacter(page_, c, kGreyOnBlack);
}

void BiosScreen::CursorMoved(int row, int column) {
  SetCursorPosition(page_, static_cast<std::uint8_t>(row - 1),
                    static_cast<std::uint8_t>(column - 1));
}

}  // namespace minutemark::dos
