// The terminal the program runs in, through ncurses (wide characters): the
// text screen shown as Unicode, keys read as bytes. Owns the terminal's modes
// for its lifetime and restores them, cursor included, on destruction.
#pragma once

#include "machine/linux/console.h"
#include "machine/linux/key_reader.h"
#include "machine/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace minutemark {

class Terminal final : public Console {
 public:
  // Throws std::runtime_error when the terminal cannot be driven (no TERM,
  // an unknown type). `note`, if given, is shown on row kNoteRow, under the
  // program's rows and apart from them.
  explicit Terminal(StatusNote note = {});
  // Puts the terminal back as it was, then prints the last screen's rows on
  // it. The display runs on the alternate screen, so that the shell's lines
  // and scrollback stay as they were; endwin leaves it, and the rows printed
  // after are then all that the run adds to the normal screen.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Draw(const TextScreen& screen) override;
  KeyReader& keys() override { return keys_; }

  static constexpr int kNoteRow = 6;

 private:
  bool DrawNote();
  void PrintLastScreen() const;

  ::screen* screen_ = nullptr;
  int old_cursor_ = -1;  // visibility before we hid it; -1 when unknown
  TextScreen shown_;     // what the terminal shows now
  StatusNote note_;
  std::string shown_note_;
  bool all_stale_ = true;
  KeyReader keys_;
};

}  // namespace minutemark
