// The words that complete an option's value, from the tables that define
// them: the kinds of output, the codes, the faults. The bash completion
// asks the program itself (minutemark --list-words LIST), so that it always
// offers what the installed program takes; the manual's list of outputs is
// built from them too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace minutemark {

// One word a line for LIST: "output" (parport, serial:, audio, audio:, ...),
// "code", "impair" (flip:, parity, parity:, drop-mark, ...), "valued" (the
// options that take a value) or "output-usages" (serial:DEVICE, ...); empty
// for an unknown LIST.
std::optional<std::string> CompletionWords(std::string_view list);

// The words that begin a value of `usage`: "x:Y" gives "x:", "x[:Y]" gives
// "x" and "x:", "x" gives "x". One a line.
std::string WordsOfUsage(std::string_view usage);

}  // namespace minutemark
