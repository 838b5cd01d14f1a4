#include "machine/linux/terminal.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/linux/cp437.h"
#include "machine/linux/signals.h"

namespace minutemark {
namespace {

// Keys only from a terminal: /dev/null, a closed stdin or a pipe at its end
// poll readable for ever and would turn the wait into a spin.
int KeyboardFd() { return isatty(STDIN_FILENO) ? STDIN_FILENO : -1; }

std::string RowAsUtf8(const TextScreen::Row& row) {
  const auto last = std::find_if(row.rbegin(), row.rend(), [](char c) { return c != ' '; });
  std::string text;
  for (auto c = row.begin(); c != last.base(); ++c) {
    AppendUtf8(text, UnicodeOfCp437(static_cast<unsigned char>(*c)));
  }
  return text;
}

}  // namespace

Terminal::Terminal(StatusNote note) : note_(std::move(note)), keys_(KeyboardFd()) {
  std::setlocale(LC_ALL, "");  // ncurses then writes UTF-8 where the terminal takes it
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* type = std::getenv("TERM");
    const std::string which = type != nullptr && *type != '\0'
                                  ? std::string("of type '") + type + "'"
                                  : std::string("(TERM is not set)");
    throw std::runtime_error("cannot drive the terminal " + which + "; run it in a terminal");
  }
  set_term(screen_);
  cbreak();  // keys at once; Ctrl-C stays a signal
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // sequences are parsed by the key reader
  leaveok(stdscr, TRUE);
  old_cursor_ = curs_set(0);
  if (old_cursor_ == ERR) old_cursor_ = -1;
}

Terminal::~Terminal() {
  if (old_cursor_ >= 0) curs_set(old_cursor_);
  endwin();
  delscreen(screen_);
  PrintLastScreen();
}

void Terminal::Draw(const TextScreen& screen) {
  if (TakeResize()) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    all_stale_ = true;
  }
  const int rows = std::min(TextScreen::kRows, LINES);
  const int columns = std::min(TextScreen::kColumns, COLS);  // addnwstr would wrap past COLS
  bool drawn = false;
  for (int r = 1; r <= rows; ++r) {
    if (!all_stale_ && screen.row(r) == shown_.row(r)) continue;
    wchar_t text[TextScreen::kColumns + 1];
    for (int c = 0; c < columns; ++c) {
      text[c] = static_cast<wchar_t>(UnicodeOfCp437(static_cast<unsigned char>(screen.row(r)[c])));
    }
    text[columns] = L'\0';
    mvaddnwstr(r - 1, 0, text, columns);  // ERR at the bottom-right cell, which is still set
    drawn = true;
  }
  drawn = DrawNote() || drawn;
  shown_ = screen;
  all_stale_ = false;
  if (drawn) refresh();
}

bool Terminal::DrawNote() {
  if (!note_ || LINES < kNoteRow) return false;
  const std::string note = note_();
  // The rows loop has just blanked the note's row when all was stale.
  if (!all_stale_ && note == shown_note_) return false;
  move(kNoteRow - 1, 0);
  clrtoeol();
  addnstr(note.c_str(), std::min(static_cast<int>(note.size()), COLS - 1));  // no wrap
  shown_note_ = note;
  return true;
}

void Terminal::PrintLastScreen() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= TextScreen::kRows; ++r) rows.push_back(RowAsUtf8(shown_.row(r)));
  if (!shown_note_.empty() && rows[kNoteRow - 1].empty()) rows[kNoteRow - 1] = shown_note_;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace minutemark
