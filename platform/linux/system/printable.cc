#include "platform/linux/system/printable.h"

namespace minutemark {
namespace {

// The length of the UTF-8 sequence at the start of `text` when it is valid
// and not a C1 control (U+0080..U+009F), else 0. ASCII is not asked here.
std::size_t ShownSequence(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // C1: some terminals obey them as controls
  return length;
}

std::string Escape(unsigned char byte) {
  switch (byte) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case 0x1B:
      return "\\e";
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
}

}  // namespace

std::string Printable(std::string_view text, std::size_t most) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    std::size_t taken = byte >= 0x20 && byte < 0x7F ? 1 : 0;
    if (byte >= 0x80) taken = ShownSequence(text.substr(at));
    const std::string piece = taken > 0 ? std::string(text.substr(at, taken)) : Escape(byte);
    if (shown.size() + piece.size() > most) return shown + "...";
    shown += piece;
    at += taken > 0 ? taken : 1;
  }
  return shown;
}

}  // namespace minutemark
