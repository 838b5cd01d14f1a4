// The text screen through the BIOS video service, with the cursor rules of
// the program's screen model: 25 rows of 80 columns, bytes of code page 437
// written as they are, wrapping to the next row past column 80, no scrolling.
#pragma once

#include <cstdint>

#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark::dos {

class BiosScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  BiosScreen();

  void Clear();
  void MoveCursor(int row, int column);
  void WriteText(TextView text, Ending ending);
  void WriteNumber(std::int16_t value, Ending ending);

 private:
  void Put(char c);
  void End(Ending ending);
  void ShowCursor();

  std::uint8_t page_;
  int row_ = 1;     // [1, kRows]
  int column_ = 1;  // [1, kColumns + 1]; past the last column the next character wraps
};

// " 12 ", "-3 ", " 0 ": the sign or a blank, the digits, one blank.
FixedText<8> NumberText(std::int16_t value);

}  // namespace minutemark::dos
