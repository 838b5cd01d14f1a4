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

// A stand-in in ASCII for a byte whose character cannot be shown: the letter
// without its accent (8Ah, e grave, gives 'e'), '?' for the rest.
char PlainOfCp437(unsigned char byte);

// What a terminal in the current locale (LC_CTYPE) shows for a byte: its own
// character where the locale's character set has one, else the stand-in. The
// running screen and the rows printed at the end both use it, so that they
// agree.
char32_t ShownOfCp437(unsigned char byte);

// `c` in the current locale's encoding; '?' where it has none.
void AppendInLocale(std::string& out, char32_t c);

}  // namespace minutemark
