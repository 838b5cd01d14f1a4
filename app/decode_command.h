// `minutemark decode FILE`: the minutes of a recording, one line each.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace minutemark {

// Exit status of the subcommand: every minute read whole, some not (or none
// found), bad usage or a file it cannot read.
constexpr int kDecodedAll = 0;
constexpr int kDecodedNotAll = 1;
constexpr int kDecodeUnusable = 2;

// `args`: what follows the word `decode`.
int RunDecodeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

std::string DecodeHelpText();

}  // namespace minutemark
