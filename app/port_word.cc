#include "app/port_word.h"

#include "machine/command_word.h"

namespace minutemark {
namespace {

// LPT with any number, the same letters in another order (LTP2, PLT1), or a
// serial port's name (COM1): a port name, right or mistyped.
bool LooksLikePort(const std::string& word) {
  const std::size_t digits = word.find_first_of("0123456789");
  const std::string letters = word.substr(0, digits);
  if (digits != std::string::npos && word.find_first_not_of("0123456789", digits) != word.npos) {
    return false;
  }
  if (letters == "COM") return digits != std::string::npos;
  return letters.size() == 3 && letters.find('L') != letters.npos &&
         letters.find('P') != letters.npos && letters.find('T') != letters.npos;
}

}  // namespace

std::string PortWordNote(const std::string& command_tail) {
  const CommandText chosen = CommandWordOf(TextView(command_tail.data(), command_tail.size()));
  const std::string word(chosen.view().data(), chosen.size());
  if (word.empty() || word == "LPT1" || word == "LPT2" || word == "LPT3") return "";
  std::string first = word.substr(0, word.find(' '));
  if (!first.empty() && first.back() == ':') first.pop_back();  // "LPT2:", as DOS writes it
  if (!LooksLikePort(first)) return "";
  return "'" + command_tail +
         "' is not the word LPT2 or LPT3 (one word alone, any letter case), so the port at "
         "378h is used";
}

}  // namespace minutemark
