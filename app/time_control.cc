#include "app/time_control.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace minutemark {
namespace {

// mktime for one reading of the daylight-saving flag; empty unless the
// result reads back as the very fields asked for.
std::optional<std::time_t> LocalToEpoch(const std::tm& fields, int is_dst) {
  std::tm t = fields;
  t.tm_isdst = is_dst;
  const std::time_t epoch = std::mktime(&t);
  std::tm back{};
  if (epoch == static_cast<std::time_t>(-1) || localtime_r(&epoch, &back) == nullptr) return {};
  if (back.tm_year != fields.tm_year || back.tm_mon != fields.tm_mon ||
      back.tm_mday != fields.tm_mday || back.tm_hour != fields.tm_hour ||
      back.tm_min != fields.tm_min || back.tm_sec != fields.tm_sec) {
    return {};
  }
  return epoch;
}

}  // namespace

std::optional<std::int64_t> ParseLocalTime(const std::string& text) {
  constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof kPattern - 1) return {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return {};
  }
  const auto number = [&](std::size_t at, std::size_t count) {
    return std::atoi(text.substr(at, count).c_str());
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (year < 1) return {};  // the calendar of the clock texts begins with year 1
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  tzset();
  // Summer time first, so that a repeated hour starts at its first pass.
  std::optional<std::time_t> epoch = LocalToEpoch(fields, 1);
  const std::optional<std::time_t> standard = LocalToEpoch(fields, 0);
  if (!epoch || (standard && *standard < *epoch)) epoch = standard;
  if (!epoch) return {};
  return static_cast<std::int64_t>(*epoch) * 1'000'000;
}

bool IsPlainDecimal(const std::string& text) {
  const auto digits_end = [&](std::size_t from) {
    const std::size_t end = text.find_first_not_of("0123456789", from);
    return end == std::string::npos ? text.size() : end;
  };
  const std::size_t whole = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t point = digits_end(whole);
  if (point == whole) return false;
  if (point == text.size()) return true;
  return text[point] == '.' && digits_end(point + 1) == text.size() && point + 1 < text.size();
}

std::optional<std::int64_t> ParseOffset(const std::string& text) {
  if (!IsPlainDecimal(text)) return {};
  const bool negative = text[0] == '-';
  const std::size_t whole = text[0] == '+' || negative ? 1 : 0;
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t significant = std::min(text.find_first_not_of('0', whole), point);
  // Nine digits are more than a year of seconds, and still fit the sum below.
  if (point - significant > 9) return {};
  std::int64_t micros = 0;
  for (std::size_t i = significant; i < point; ++i) micros = micros * 10 + (text[i] - '0');
  // Six digits of the fraction, and the seventh to round by.
  for (std::size_t i = point + 1; i < point + 8; ++i) {
    const int digit = i < text.size() ? text[i] - '0' : 0;
    if (i < point + 7) {
      micros = micros * 10 + digit;
    } else if (digit >= 5) {
      ++micros;
    }
  }
  if (micros > kLongestOffsetSeconds * 1'000'000) return {};
  return negative ? -micros : micros;
}

}  // namespace minutemark
