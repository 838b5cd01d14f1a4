// MSF: every second begins with the carrier off for 100 ms, then bit A
// (100-200 ms) and bit B (200-300 ms) off for a 1; the minute mark is off
// for 500 ms. The time block names the next minute and is counted back from
// its end, so that a minute with a leap second (an extra 0 after second 16)
// reads as well. DUT1 in unary in 1B-8B (positive) or 9B-16B (negative).
#include <algorithm>

#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

bool ReducedAt(const GridSecond& s, int ms) {
  return std::any_of(s.reduced.begin(), s.reduced.end(),
                     [ms](const Reduction& r) { return r.start_ms <= ms && ms < r.end_ms; });
}

char MsfSymbol(const GridSecond& s) {
  if (s.reduced.empty() || s.reduced[0].start_ms > 30 || !ReducedAt(s, 50)) return '?';
  if (ReducedAt(s, 650)) return '?';
  if (ReducedAt(s, 400)) {
    const int end = s.reduced[0].end_ms;
    return s.reduced.size() == 1 && end >= 400 && end <= 620 ? 'M' : '?';
  }
  if (s.reduced.back().end_ms > 360) return '?';
  return static_cast<char>('0' + (ReducedAt(s, 150) ? 1 : 0) + (ReducedAt(s, 250) ? 2 : 0));
}

bool MsfBegins(std::string_view s, std::size_t i) { return i < s.size() && s[i] == 'M'; }

void MsfRead(std::string_view s, MinuteRead& out) {
  const int n = static_cast<int>(s.size());
  if (n < 59 || n > 61) {
    out.faults.push_back(std::to_string(n) + " seconds between minute marks");
    return;
  }
  out.leap_second = n == 61;
  if (s[0] != 'M') out.faults.push_back(AtSecond(0, "no minute mark"));
  auto a_at = [&](int i) { return s[i] == '1' || s[i] == '3'; };
  auto b_at = [&](int i) { return s[i] == '2' || s[i] == '3'; };
  // Positions 17-59 of a 60-second minute, wherever the length puts them.
  const int shift = n - 60;
  auto a = [&](int p) { return a_at(p + shift); };
  auto b = [&](int p) { return b_at(p + shift); };
  auto odd = [&](const char* name, int parity, int first, int last) {
    if ((OnesIn(a, first, last) + b(parity)) % 2 != 1) {
      out.faults.push_back(std::string(name) + " parity");
    }
  };
  odd("54B (year)", 54, 17, 24);
  odd("55B (date)", 55, 25, 35);
  odd("56B (weekday)", 56, 36, 38);
  odd("57B (time)", 57, 39, 51);
  for (int p = 52; p <= 59; ++p) {
    if (a(p) != (p >= 53 && p <= 58)) {
      out.faults.push_back("identifier 52A-59A is not 01111110");
      break;
    }
  }
  const int front_end = 17 + shift;  // the first second of the time block
  for (int i = 1; i < front_end; ++i) {
    if (a_at(i)) out.faults.push_back(AtSecond(i, "A is 1"));
  }
  if (shift == 1 && s[17] != '0') out.faults.push_back(AtSecond(17, "the leap second is not a 0"));
  const int dut1_end = std::min(front_end, 17);
  auto unary = [&](int first) {
    const int end = std::min(first + 8, dut1_end);
    int count = 0;
    while (first + count < end && b_at(first + count)) ++count;
    for (int i = first + count; i < end; ++i) {
      if (b_at(i)) out.faults.push_back(AtSecond(i, "DUT1 bits not in a row"));
    }
    return count;
  };
  const int positive = unary(1), negative = unary(9);
  if (positive > 0 && negative > 0) out.faults.push_back("DUT1 both positive and negative");
  const int year = Weighted(a, 17, {80, 40, 20, 10, 8, 4, 2, 1});
  const int month = Weighted(a, 25, {10, 8, 4, 2, 1});
  const int day = Weighted(a, 30, {20, 10, 8, 4, 2, 1});
  const int weekday = Weighted(a, 36, {4, 2, 1});
  const int hour = Weighted(a, 39, {20, 10, 8, 4, 2, 1});
  const int minute = Weighted(a, 45, {40, 20, 10, 8, 4, 2, 1});
  CalendarFields(out, minute, hour, day, weekday, month, year);
  const int dut1 = positive - negative;
  out.fields.push_back({"dut1", (dut1 < 0 ? "-0." : "+0.") + std::to_string(std::abs(dut1))});
  Field(out, "summer", b(58));
  Field(out, "warning", b(53));
  const bool day_known = InRange(out, "weekday", weekday, 0, 6);
  SetDate(out, year, month, day, hour, minute, day_known ? weekday : -1);
}

constexpr FieldPlace kMsfPlaces[] = {
    {"mark", 0, 0},     {"DUT1 +", 1, 8},  {"DUT1 -", 9, 16},   {"year", 17, 24},
    {"month", 25, 29},  {"day", 30, 35},   {"weekday", 36, 38}, {"hour", 39, 44},
    {"minute", 45, 51}, {"ident", 52, 52}, {"warn", 53, 53},    {"parity", 54, 57},
    {"summer", 58, 58}, {"ident", 59, 59},
};

std::span<const FieldPlace> MsfPlaces(const MinuteRead&) { return kMsfPlaces; }

}  // namespace

const CodeReader kMsfReader = {
    "msf",     "MSF",   SecondEdge::kReduction, true,   MsfSymbol, MsfBegins, MsfRead,
    MsfPlaces, nullptr, PhaseKeying::kNone,     nullptr};

}  // namespace minutemark::decode
