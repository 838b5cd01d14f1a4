// The manual page, the help text and the parser name the same options, so
// that none of them drifts from the others.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/options.h"

namespace minutemark {
namespace {

using Names = std::set<std::string>;

// Every option name in `text` where `line_pattern` matches a line's start.
Names OptionsOnLines(const std::string& text, const std::regex& line_pattern) {
  static const std::regex kName("(^|[^A-Za-z0-9-])(--?[A-Za-z][a-z0-9-]*)");
  Names names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch head;
    if (!std::regex_search(line, head, line_pattern)) continue;
    const std::string part = head.str(0);
    for (auto it = std::sregex_iterator(part.begin(), part.end(), kName);
         it != std::sregex_iterator(); ++it) {
      names.insert((*it)[2]);
    }
  }
  return names;
}

// The terms of the manual's OPTIONS list: its lines that begin with a bold
// option, as "*--output* _KIND_" or "*-h*, *--help*".
Names ManualOptions() {
  std::ifstream in(MINUTEMARK_MANUAL_SOURCE);
  std::stringstream source;
  source << in.rdbuf();
  const std::string text = source.str();
  const std::size_t start = text.find("\n# OPTIONS\n");
  EXPECT_NE(start, std::string::npos) << MINUTEMARK_MANUAL_SOURCE;
  const std::size_t end = text.find("\n# ", start + 1);
  return OptionsOnLines(text.substr(start, end - start), std::regex("^\\*-.*"));
}

// The option column of the help text: "  --output KIND", "  -h, --help".
Names HelpOptions() {
  return OptionsOnLines(HelpText(), std::regex("^  (-[A-Za-z], )?--[a-z][a-z0-9-]*"));
}

std::string Listed(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

TEST(Manual, NamesEveryOptionOfTheParserAndTheHelpAndNoOther) {
  const std::vector<std::string> parsed = OptionNames();
  const Names parser(parsed.begin(), parsed.end());
  ASSERT_TRUE(parser.count("--output") && parser.count("-h"));
  EXPECT_EQ(Listed(HelpOptions()), Listed(parser)) << "help text against the parser";
  EXPECT_EQ(Listed(ManualOptions()), Listed(parser)) << "manual page against the parser";
}

}  // namespace
}  // namespace minutemark
