// Text from outside the program (a line of a file, a name, an argument) as
// it may be shown on a terminal: nothing in it can move the cursor, change
// the terminal's modes, end the line or cut the message short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace minutemark {

// A line's worth of bad input in a message.
constexpr std::size_t kShownBytes = 72;

// `text` with its control characters (C0, DEL, C1) and every byte that is
// not part of valid UTF-8 written as escapes (\t, \n, \r, \e, \xHH), and at
// most `most` bytes of it shown, then "...".
std::string Printable(std::string_view text, std::size_t most = 4 * kShownBytes);

}  // namespace minutemark
