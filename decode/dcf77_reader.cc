// DCF77: a reduction of 100 ms (0) or 200 ms (1) at the start of seconds
// 0-58, none in the last second (the mark before the minute it names). A
// minute with a leap second carries a 0 in second 59 and its mark in 60.
#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

char Dcf77Symbol(const GridSecond& s) {
  if (s.reduced.empty()) return s.cut_short ? '?' : '-';
  if (s.reduced.size() != 1 || s.reduced[0].start_ms > 30) return '?';
  const int length = s.reduced[0].end_ms - s.reduced[0].start_ms;
  if (length >= 40 && length < 140) return '0';
  if (length >= 140 && length <= 260) return '1';
  return '?';
}

// The second after a mark, itself no mark (a stretch without carrier
// changes is no minute of marks).
bool Dcf77Begins(std::string_view s, std::size_t i) {
  return i >= 1 && s[i - 1] == '-' && (i == s.size() || s[i] != '-');
}

void Dcf77Read(std::string_view s, MinuteRead& out) {
  const int n = static_cast<int>(s.size());
  if (n != 60 && n != 61) {
    out.faults.push_back(std::to_string(n) + " seconds between minute marks");
  }
  if (n < 59) return;
  if (n >= 60 && s[n - 1] != '-') out.faults.push_back(AtSecond(n - 1, "a pulse, not the mark"));
  if (n == 61) {
    out.leap_second = true;
    if (s[59] != '0') out.faults.push_back(AtSecond(59, "the leap second is not a 0"));
  }
  for (int i = 0; i < 59; ++i) {
    if (s[i] == '-') out.faults.push_back(AtSecond(i, "no pulse"));
  }
  auto bit = [&](int i) { return s[i] == '1'; };
  auto even = [&](const char* name, int first, int parity) {
    if (OnesIn(bit, first, parity) % 2 != 0) out.faults.push_back(std::string(name) + " parity");
  };
  if (bit(0)) out.faults.push_back(AtSecond(0, "1, not the 0 it always is"));
  even("P1 (minute)", 21, 28);
  even("P2 (hour)", 29, 35);
  even("P3 (date)", 36, 58);
  const int minute = Weighted(bit, 21, {1, 2, 4, 8, 10, 20, 40});
  const int hour = Weighted(bit, 29, {1, 2, 4, 8, 10, 20});
  const int day = Weighted(bit, 36, {1, 2, 4, 8, 10, 20});
  const int weekday = Weighted(bit, 42, {1, 2, 4});
  const int month = Weighted(bit, 45, {1, 2, 4, 8, 10});
  const int year = Weighted(bit, 50, {1, 2, 4, 8, 10, 20, 40, 80});
  CalendarFields(out, minute, hour, day, weekday, month, year);
  const char* zone = bit(17) ? (bit(18) ? "both" : "CEST") : (bit(18) ? "CET" : "none");
  out.fields.push_back({"zone", zone});
  if (bit(17) && bit(18)) out.faults.push_back("CEST and CET bits both set");
  Field(out, "A1", bit(16));
  Field(out, "A2", bit(19));
  Field(out, "start", bit(20));
  const bool day_known = InRange(out, "weekday", weekday, 1, 7);
  SetDate(out, year, month, day, hour, minute, day_known ? weekday % 7 : -1);  // 7 = Sunday
}

constexpr FieldPlace kDcf77Places[] = {
    {"weather", 1, 14}, {"call", 15, 15},  {"A1", 16, 16},     {"zone", 17, 18},
    {"A2", 19, 19},     {"start", 20, 20}, {"minute", 21, 27}, {"P1", 28, 28},
    {"hour", 29, 34},   {"P2", 35, 35},    {"day", 36, 41},    {"weekday", 42, 44},
    {"month", 45, 49},  {"year", 50, 57},  {"P3", 58, 58},     {"mark", 59, 59},
};

std::span<const FieldPlace> Dcf77Places(const MinuteRead&) { return kDcf77Places; }

// Seconds 15-58 key the phase with the bits the amplitude sends; the others
// carry no agreed content.
void Dcf77Phase(std::string_view phase, std::string_view s, MinuteRead& out) {
  for (std::size_t i = 15; i <= 58 && i < s.size() && i < phase.size(); ++i) {
    if ((s[i] == '0' || s[i] == '1') && phase[i] != '?' && phase[i] != s[i]) {
      out.faults.push_back(AtSecond(static_cast<int>(i), "phase bit differs from the amplitude"));
    }
  }
}

}  // namespace

const CodeReader kDcf77Reader = {
    "dcf77",     "DCF77",    SecondEdge::kReduction, true,   Dcf77Symbol, Dcf77Begins, Dcf77Read,
    Dcf77Places, Dcf77Phase, PhaseKeying::kChips,    nullptr};

}  // namespace minutemark::decode
