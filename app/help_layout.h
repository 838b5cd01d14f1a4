// The layout of --help: each entry a usage and its text, the text wrapped in
// a column of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace minutemark {

constexpr std::size_t kHelpTextColumn = 19;
constexpr std::size_t kHelpWidth = 80;

// "  USAGE            text..." indented by `indent`, the text wrapped at
// kHelpWidth from kHelpTextColumn on; below the usage when that leaves it
// no room.
void AppendHelpEntry(std::string& help, std::size_t indent, std::string_view usage,
                     std::string_view text);

}  // namespace minutemark
