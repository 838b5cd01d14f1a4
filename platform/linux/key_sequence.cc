#include "platform/linux/key_sequence.h"

#include "platform/linux/cp437.h"

namespace minutemark {
namespace {

constexpr unsigned char kEsc = 27;
constexpr std::size_t kLongestSequence = 32;  // longer runs are junk, not keys

// PC scan codes of the keys a terminal sends as sequences; 0 for the rest.
constexpr char kUnknown = 0;
constexpr char kShiftTab = 0x0F;
constexpr char kF1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr char kHome = 0x47;
constexpr char kUp = 0x48;
constexpr char kPageUp = 0x49;
constexpr char kLeft = 0x4B;
constexpr char kRight = 0x4D;
constexpr char kEnd = 0x4F;
constexpr char kDown = 0x50;
constexpr char kPageDown = 0x51;
constexpr char kInsert = 0x52;
constexpr char kDelete = 0x53;
constexpr char kF11 = static_cast<char>(0x85);
constexpr char kF12 = static_cast<char>(0x86);

ParsedKey Key(std::size_t consumed, char first, char second) {
  ParsedKey parsed{ParsedKey::Status::kKey, consumed, {}};
  parsed.key.Append(first);
  parsed.key.Append(second);
  return parsed;
}
ParsedKey Character(std::size_t consumed, char c) {
  ParsedKey parsed{ParsedKey::Status::kKey, consumed, {}};
  parsed.key.Append(c);
  return parsed;
}
ParsedKey Extended(std::size_t consumed, char scan) { return Key(consumed, '\0', scan); }
ParsedKey Incomplete() { return {ParsedKey::Status::kIncomplete, 0, {}}; }

struct Named {
  int name;  // the final byte, or the number before "~"
  char scan;
};

// ESC [ A, ESC O A, ESC [ 1 ; 5 A (with a modifier) and the like.
constexpr Named kFinals[] = {
    {'A', kUp}, {'B', kDown},   {'C', kRight},  {'D', kLeft},   {'H', kHome},     {'F', kEnd},
    {'P', kF1}, {'Q', kF1 + 1}, {'R', kF1 + 2}, {'S', kF1 + 3}, {'Z', kShiftTab},
};

// ESC [ n ~, as vt220 and xterm number their editing and function keys.
constexpr Named kTildes[] = {
    {1, kHome},     {2, kInsert},  {3, kDelete},  {4, kEnd},     {5, kPageUp},
    {6, kPageDown}, {7, kHome},    {8, kEnd},     {11, kF1},     {12, kF1 + 1},
    {13, kF1 + 2},  {14, kF1 + 3}, {15, kF1 + 4}, {17, kF1 + 5}, {18, kF1 + 6},
    {19, kF1 + 7},  {20, kF1 + 8}, {21, kF1 + 9}, {23, kF11},    {24, kF12},
};

template <std::size_t N>
char ScanOf(const Named (&table)[N], int name) {
  for (const Named& n : table) {
    if (n.name == name) return n.scan;
  }
  return kUnknown;
}
char ScanOfFinal(unsigned char final) { return ScanOf(kFinals, final); }
char ScanOfTilde(int n) { return ScanOf(kTildes, n); }

// After "ESC [": parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, one
// final byte 40h-7Eh. The Linux console sends F1-F5 as ESC [ [ A..E.
ParsedKey ParseCsi(std::span<const unsigned char> b, bool more_may_follow) {
  if (b.size() > 2 && b[2] == '[') {
    if (b.size() < 4) return more_may_follow ? Incomplete() : Extended(b.size(), kUnknown);
    const bool f1_to_f5 = b[3] >= 'A' && b[3] <= 'E';
    return Extended(4, f1_to_f5 ? static_cast<char>(kF1 + (b[3] - 'A')) : kUnknown);
  }
  int first_parameter = 0;
  bool in_first = true;
  for (std::size_t i = 2; i < b.size() && i < kLongestSequence; ++i) {
    const unsigned char c = b[i];
    if (c >= '0' && c <= '9' && in_first) {
      first_parameter = first_parameter * 10 + (c - '0');
      if (first_parameter > 999) first_parameter = 999;
    } else if (c >= 0x30 && c <= 0x3F) {
      in_first = false;
    } else if (c >= 0x20 && c <= 0x2F) {
      in_first = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      return Extended(i + 1, c == '~' ? ScanOfTilde(first_parameter) : ScanOfFinal(c));
    } else {
      return Extended(i, kUnknown);  // broken off: the byte starts the next key
    }
  }
  if (b.size() >= kLongestSequence) return Extended(kLongestSequence, kUnknown);
  return more_may_follow ? Incomplete() : Extended(b.size(), kUnknown);
}

// A UTF-8 character typed at the keyboard: its code-page byte if it has one.
ParsedKey ParseUtf8(std::span<const unsigned char> b, bool more_may_follow) {
  const unsigned char lead = b[0];
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || lead > 0xF4) return Extended(1, kUnknown);  // not a lead byte
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == b.size()) return more_may_follow ? Incomplete() : Extended(i, kUnknown);
    if ((b[i] & 0xC0) != 0x80) return Extended(i, kUnknown);
    c = (c << 6) | (b[i] & 0x3F);
  }
  const int byte = Cp437OfUnicode(c);
  return byte < 0 ? Extended(length, kUnknown) : Character(length, static_cast<char>(byte));
}

}  // namespace

ParsedKey ParseKey(std::span<const unsigned char> b, bool more_may_follow) {
  if (b.empty()) return {};
  const unsigned char c = b[0];
  if (c >= 0x80) return ParseUtf8(b, more_may_follow);
  if (c == 0x7F) return Character(1, 8);  // the terminal's Backspace
  if (c == 0) return Extended(1, 3);      // Ctrl-@, as the PC gives it
  if (c != kEsc) return Character(1, static_cast<char>(c));
  if (b.size() == 1) return more_may_follow ? Incomplete() : Character(1, kEscapeKey);
  if (b[1] == '[') return ParseCsi(b, more_may_follow);
  if (b[1] == 'O') {
    if (b.size() == 2) return more_may_follow ? Incomplete() : Extended(2, kUnknown);
    if (b[2] < 0x20 || b[2] > 0x7E) return Extended(2, kUnknown);  // broken off
    return Extended(3, ScanOfFinal(b[2]));
  }
  if (b[1] == kEsc) {
    // ESC ESC [ A is Alt with a sequence key; a second lone ESC is a second Escape.
    if (b.size() == 2 && more_may_follow) return Incomplete();
    if (b.size() > 2 && (b[2] == '[' || b[2] == 'O')) {
      ParsedKey inner = ParseKey(b.subspan(1), more_may_follow);
      if (inner.status == ParsedKey::Status::kKey) return Extended(inner.consumed + 1, kUnknown);
      return inner;
    }
    return Character(1, kEscapeKey);
  }
  // ESC and a character: Alt with that key (a UTF-8 character counts whole).
  if (b[1] >= 0x80) {
    ParsedKey inner = ParseUtf8(b.subspan(1), more_may_follow);
    if (inner.status == ParsedKey::Status::kKey) return Extended(inner.consumed + 1, kUnknown);
    return inner;
  }
  return Extended(2, kUnknown);
}

}  // namespace minutemark
