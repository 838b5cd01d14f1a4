// The PC's text screen through the BIOS video service: it shows the program's
// screen model as it is written, code page 437 bytes as they are.
#pragma once

#include <cstdint>

#include "machine/text_screen.h"

namespace minutemark::dos {

class BiosScreen final : public ScreenEcho {
 public:
  BiosScreen();

  void Cleared() override;
  void CellWritten(int row, int column, char c) override;
  void CursorMoved(int row, int column) override;

 private:
  std::uint8_t page_;
};

}  // namespace minutemark::dos
