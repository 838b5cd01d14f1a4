#include "machine/linux/frame_log.h"

namespace minutemark {
namespace {

// The value of a BCD field of the digit string, least significant bit first.
int Field(const std::string& digits, std::size_t first, std::size_t width) {
  static constexpr int kWeights[] = {1, 2, 4, 8, 10, 20, 40, 80};
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    if (digits[first + i] == '1') value += kWeights[i];
  }
  return value;
}

// `value` in at least `width` decimal digits, zeros in front.
std::string Padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string FrameLogLine(const std::string& digits, int clock_year) {
  if (digits.size() < 59) return digits;
  int year = clock_year - clock_year % 100 + Field(digits, 50, 8);  // [clock_year - 50, + 50)
  if (year < clock_year - 50) year += 100;
  if (year >= clock_year + 50) year -= 100;
  const bool summer = digits[17] == '1';
  const bool standard = digits[18] == '1';
  const char* zone = summer && !standard ? " CEST" : standard && !summer ? " CET" : "";
  return Padded(year, 4) + '-' + Padded(Field(digits, 45, 5), 2) + '-' +
         Padded(Field(digits, 36, 6), 2) + ' ' + Padded(Field(digits, 29, 6), 2) + ':' +
         Padded(Field(digits, 21, 7), 2) + zone + ' ' + digits;
}

}  // namespace minutemark
