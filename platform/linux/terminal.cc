#include "platform/linux/terminal.h"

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

#include "platform/linux/cp437.h"
#include "platform/linux/signals.h"

namespace minutemark {
namespace {

// Keys only from a terminal: /dev/null, a closed stdin or a pipe at its end
// poll readable for ever and would turn the wait into a spin.
int KeyboardFd() { return isatty(STDIN_FILENO) ? STDIN_FILENO : -1; }

// The smallest window that holds the screen's rows and columns in use.
constexpr int kLeastColumns = TextScreen::kColumns;
constexpr int kLeastRows = 4;

// A minute has at most 61 seconds.
constexpr int kMaxMarkedSeconds = 61;

}  // namespace

Terminal::Terminal(StatusNote note, std::string legend, MarkedSeconds marked, StatusNote progress)
    : note_(std::move(note)),
      progress_(std::move(progress)),
      legend_(std::move(legend)),
      marked_(std::move(marked)),
      keys_(KeyboardFd()) {
  std::setlocale(LC_ALL, "");  // ncurses then writes UTF-8 where the terminal takes it
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[byte] = static_cast<wchar_t>(ShownOfCp437(static_cast<unsigned char>(byte)));
  }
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
  reverse_ = (termattrs() & A_REVERSE) != 0;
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
  if (COLS < kLeastColumns || LINES < kLeastRows) {
    ShowSizeNotice();
  } else {
    DrawRows(screen);
  }
  shown_ = screen;
}

void Terminal::ShowSizeNotice() {
  if (notice_ && !all_stale_) return;
  // Short, so that it fits in most of the windows it is shown in.
  const std::string text = "minutemark needs " + std::to_string(kLeastColumns) + "x" +
                           std::to_string(kLeastRows) + " or more (window " + std::to_string(COLS) +
                           "x" + std::to_string(LINES) + ")";
  erase();
  mvaddnstr(0, 0, text.c_str(), COLS);  // ERR when it fills the bottom-right cell, still set
  refresh();
  notice_ = true;
  all_stale_ = false;
}

void Terminal::DrawRows(const TextScreen& screen) {
  if (notice_) {  // the window has grown: the whole screen again
    erase();
    notice_ = false;
    all_stale_ = true;
  }
  const int rows = std::min(TextScreen::kRows, LINES);
  const std::uint64_t marks = marked_ ? marked_() : 0;
  const bool marks_changed = marks != shown_marks_;
  bool drawn = false;
  bool symbols_drawn = false;  // which leaves their cells plain
  for (int r = 1; r <= rows; ++r) {
    const bool marked_row = r == kSymbolRow && marks_changed;
    if (!all_stale_ && screen.row(r) == shown_.row(r) && !marked_row) continue;
    wchar_t text[TextScreen::kColumns + 1];
    for (int c = 0; c < TextScreen::kColumns; ++c) {
      text[c] = glyphs_[static_cast<unsigned char>(screen.row(r)[c])];
    }
    text[TextScreen::kColumns] = L'\0';
    mvaddnwstr(r - 1, 0, text, TextScreen::kColumns);  // ERR at the bottom-right cell, still set
    drawn = true;
    symbols_drawn = symbols_drawn || r == kSymbolRow;
  }
  if (all_stale_ || marks_changed || (symbols_drawn && marks != 0)) {
    DrawMarks(marks);
    drawn = true;
  }
  drawn = DrawNote(kNoteRow, note_, shown_note_) || drawn;
  drawn = DrawNote(kProgressRow, progress_, shown_progress_) || drawn;
  drawn = DrawLegend() || drawn;
  all_stale_ = false;
  if (drawn) refresh();
}

bool Terminal::DrawNote(int row, const StatusNote& source, std::string& shown) {
  if (!source || LINES < row) return false;
  const std::string note = source();
  // The rows loop has just blanked the note's row when all was stale.
  if (!all_stale_ && note == shown) return false;
  move(row - 1, 0);
  clrtoeol();
  addnstr(note.c_str(), std::min(static_cast<int>(note.size()), COLS - 1));  // no wrap
  shown = note;
  return true;
}

bool Terminal::DrawLegend() {
  if (legend_.empty() || !all_stale_ || LINES < kLegendRow) return false;
  move(kLegendRow - 1, 0);
  clrtoeol();
  addnstr(legend_.c_str(), std::min(static_cast<int>(legend_.size()), COLS - 1));  // no wrap
  return true;
}

// After the symbol row is written, which leaves its cells plain.
void Terminal::DrawMarks(std::uint64_t marks) {
  shown_marks_ = marks;
  if (reverse_) {
    if (LINES < kSymbolRow) return;
    mvchgat(kSymbolRow - 1, 0, TextScreen::kColumns, A_NORMAL, 0, nullptr);
    for (int s = 0; s < kMaxMarkedSeconds; ++s) {
      if ((marks >> s & 1) != 0) mvchgat(kSymbolRow - 1, s, 1, A_REVERSE, 0, nullptr);
    }
    return;
  }
  if (LINES < kMarkRow) return;
  move(kMarkRow - 1, 0);
  clrtoeol();
  const std::string row = MarkRowText();
  addnstr(row.c_str(), std::min(static_cast<int>(row.size()), COLS - 1));
}

// A * under each impaired second, then what they mean; "" for none.
std::string Terminal::MarkRowText() const {
  if (shown_marks_ == 0) return "";
  std::string row(kMaxMarkedSeconds, ' ');
  for (int s = 0; s < kMaxMarkedSeconds; ++s) {
    if ((shown_marks_ >> s & 1) != 0) row[s] = '*';
  }
  return row + " * impaired";
}

std::string Terminal::RowText(int row) const {
  const TextScreen::Row& cells = shown_.row(row);
  const auto last = std::find_if(cells.rbegin(), cells.rend(), [](char c) { return c != ' '; });
  std::string text;
  for (auto c = cells.begin(); c != last.base(); ++c) {
    AppendInLocale(text, glyphs_[static_cast<unsigned char>(*c)]);
  }
  return text;
}

void Terminal::PrintLastScreen() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= TextScreen::kRows; ++r) rows.push_back(RowText(r));
  if (!shown_note_.empty() && rows[kNoteRow - 1].empty()) rows[kNoteRow - 1] = shown_note_;
  if (rows[kLegendRow - 1].empty()) rows[kLegendRow - 1] = legend_;
  // Reverse video is gone from the rows printed: the marks as text instead.
  if (rows[kMarkRow - 1].empty()) rows[kMarkRow - 1] = MarkRowText();
  if (rows[kProgressRow - 1].empty()) rows[kProgressRow - 1] = shown_progress_;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace minutemark
