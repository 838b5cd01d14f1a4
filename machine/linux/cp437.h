// The PC code page 437, in which the screen holds its texts, shown as Unicode.
#pragma once

#include <string>

namespace minutemark {

// The character a PC screen shows for a byte: control bytes are glyphs
// (01h is a smiling face), byte 00h is blank.
char32_t UnicodeOfCp437(unsigned char byte);

// The byte that shows `c`, or -1 when the code page has none. Blank, not
// 00h, for U+0020.
int Cp437OfUnicode(char32_t c);

void AppendUtf8(std::string& out, char32_t c);

}  // namespace minutemark
