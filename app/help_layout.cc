/*
 * Builds each entry on a scratch line, adding word by word, and appends that line to the help text
 * whenever the next word would pass the right edge.
 */
#include "app/help_layout.h"

namespace minutemark {

void AppendHelpEntry(std::string& help, std::size_t indent, std::string_view usage,
                     std::string_view text) {
  std::string line(indent, ' ');
  line += usage;
  // At 19 characters no blank would separate usage and text; `  --offset SECONDS` has 18 and still
  // shares its line.
  if (line.size() >= kHelpTextColumn) {
    help += line + '\n';
    line.clear();
  }
  line.resize(kHelpTextColumn, ' ');
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? "" : text.substr(blank + 1);
    const bool has_words = line.size() > kHelpTextColumn;
    if (has_words && line.size() + 1 + word.size() > kHelpWidth) {
      help += line + '\n';
      line.assign(kHelpTextColumn, ' ');
    } else if (has_words) {
      line += ' ';
    }
    line += word;
  }
  help += line + '\n';
}

}  // namespace minutemark
