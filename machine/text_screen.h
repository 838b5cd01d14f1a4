// A text screen of code-page-437 bytes with the cursor rules the program
// relies on. The simulated machine is this screen; the Linux machine keeps
// one as its model and draws it on the terminal.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark {

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  using Row = std::array<char, kColumns>;

  TextScreen() { Clear(); }

  void Clear();
  void MoveCursor(int row, int column);
  void WriteText(TextView text, Ending ending);
  void WriteNumber(std::int16_t value, Ending ending);

  // Row and column count from 1.
  const Row& row(int row) const { return cells_[row - 1]; }
  TextView RowText(int row) const { return TextView(cells_[row - 1].data(), kColumns); }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

 private:
  void Put(char c);
  void End(Ending ending);

  std::array<Row, kRows> cells_{};
  int row_ = 1;     // [1, kRows]
  int column_ = 1;  // [1, kColumns + 1]; past the last column the next character wraps
};

}  // namespace minutemark
