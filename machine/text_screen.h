// A text screen of code-page-437 bytes with the cursor rules the program
// relies on. The simulated machine is this screen; the Linux machine keeps
// one as its model and draws it on the terminal.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark {

// A display that shows a TextScreen as it is written, cell by cell (the PC's
// screen through the BIOS). Rows and columns count from 1.
class ScreenEcho {
 public:
  virtual void Cleared() = 0;
  virtual void CellWritten(int row, int column, char c) = 0;
  virtual void CursorMoved(int row, int column) = 0;

 protected:
  ~ScreenEcho() = default;
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  using Row = std::array<char, kColumns>;

  // Starts blank with the cursor home; `echo`, if given, is told of every
  // change from then on (not of this start: the display keeps what it shows).
  explicit TextScreen(ScreenEcho* echo = nullptr) : echo_(echo) {
    for (Row& r : cells_) r.fill(' ');
  }

  void Clear();
  void MoveCursor(int row, int column);
  void WriteText(TextView text, Ending ending);
  void WriteNumber(std::int16_t value, Ending ending);

  // Row and column count from 1.
  const Row& row(int row) const { return cells_[row - 1]; }
  TextView RowText(int row) const { return TextView(cells_[row - 1].data(), kColumns); }
  int cursor_row() const { return row_; }
  // Changes with every write or clear (it may wrap): a display redraws when it moved.
  std::uint32_t revision() const { return revision_; }
  int cursor_column() const { return column_; }

 private:
  void Put(char c);
  void End(Ending ending);
  void EchoCursor();

  ScreenEcho* echo_;
  std::array<Row, kRows> cells_{};
  std::uint32_t revision_ = 0;
  int row_ = 1;     // [1, kRows]
  int column_ = 1;  // [1, kColumns + 1]; past the last column the next character wraps
};

// " 12 ", "-3 ", " 0 ": the sign or a blank, the digits, one blank.
FixedText<8> NumberText(std::int16_t value);

}  // namespace minutemark
