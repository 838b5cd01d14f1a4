// The terminal the program runs in, through ncurses (wide characters): the
// text screen shown as Unicode, keys read as bytes. Owns the terminal's modes
// for its lifetime and restores them, cursor included, on destruction.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machine/text_screen.h"
#include "platform/linux/console.h"
#include "platform/linux/key_reader.h"

struct screen;  // ncurses' SCREEN

namespace minutemark {

// The seconds of the minute on the symbol row that go out impaired: bit s
// for second s, the column s + 1.
using MarkedSeconds = std::function<std::uint64_t()>;

class Terminal final : public Console {
 public:
  // Throws std::runtime_error when the terminal cannot be driven (no TERM,
  // an unknown type). `note`, if given, is shown on row kNoteRow, under the
  // program's rows and apart from them; `legend` (UTF-8) on kLegendRow. The
  // seconds `marked` names are shown in reverse video, or, on a terminal
  // without it, by a mark under their column on kMarkRow; `progress`, if
  // given, on kProgressRow.
  explicit Terminal(StatusNote note = {}, std::string legend = {}, MarkedSeconds marked = {},
                    StatusNote progress = {});
  // Puts the terminal back as it was, then prints the last screen's rows on
  // it. The display runs on the alternate screen, so that the shell's lines
  // and scrollback stay as they were; endwin leaves it, and the rows printed
  // after are then all that the run adds to the normal screen.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // In a window too small for the screen, one line saying what size it
  // needs instead; the screen comes back when the window grows.
  void Draw(const TextScreen& screen) override;
  KeyReader& keys() override { return keys_; }

  static constexpr int kNoteRow = 6;
  static constexpr int kLegendRow = 8;
  static constexpr int kMarkRow = 9;
  static constexpr int kProgressRow = 10;
  static constexpr int kSymbolRow = 3;  // the minute's symbols, one column a second

 private:
  void ShowSizeNotice();
  void DrawRows(const TextScreen& screen);
  // The text of `source` on `row`, when it differs from `shown`.
  bool DrawNote(int row, const StatusNote& source, std::string& shown);
  bool DrawLegend();
  void DrawMarks(std::uint64_t marks);
  std::string MarkRowText() const;
  std::string RowText(int row) const;  // in the locale's encoding, without trailing blanks
  void PrintLastScreen() const;

  ::screen* screen_ = nullptr;
  int old_cursor_ = -1;                // visibility before we hid it; -1 when unknown
  std::array<wchar_t, 256> glyphs_{};  // the character shown for each byte of the screen
  TextScreen shown_;                   // the screen last drawn (or due, behind the notice)
  StatusNote note_;
  std::string shown_note_;
  StatusNote progress_;
  std::string shown_progress_;
  std::string legend_;
  MarkedSeconds marked_;
  std::uint64_t shown_marks_ = 0;
  bool reverse_ = false;   // the terminal has reverse video
  bool all_stale_ = true;  // every row is to be drawn again
  bool notice_ = false;    // the terminal shows the size notice
  KeyReader keys_;
};

}  // namespace minutemark
