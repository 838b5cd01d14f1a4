// JJY: each second begins at full carrier and is reduced from 800 ms (0),
// 500 ms (1) or 200 ms (a marker, M) to its end; markers at 0, 9, 19, ...
// 49 and in the minute's last second. The minute begins at the second of
// two markers in a row and names itself. At 15 and 45 minutes past the hour
// seconds 40-48 key the call sign in Morse (C) and 50-55 carry the service
// notice, in place of year, weekday and leap-second bits.
#include "decode/code_reader.h"
#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

// Only where the one reduction begins decides the symbol, with limits halfway between the nominal
// 200, 500 and 800 ms: a start at 640 ms is still a 1, one at 650 ms a 0. No reduction, or a start
// outside 100-950 ms, gives '?'.
char JjySymbol(const GridSecond& s) {
  if (s.reduced.size() > 1) return 'C';  // keyed on and off within the second
  if (s.reduced.size() != 1) return '?';
  const Reduction& r = s.reduced[0];
  // The carrier must stay reduced to within 40 ms of the second's end; a second that the recording
  // cuts off is exempt.
  if (r.end_ms < s.length_ms - 40 && !s.cut_short) return '?';
  if (r.start_ms >= 650 && r.start_ms <= 950) return '0';
  if (r.start_ms >= 350 && r.start_ms < 650) return '1';
  if (r.start_ms >= 100 && r.start_ms < 350) return 'M';
  return '?';
}

bool JjyBegins(std::string_view s, std::size_t i) {
  return i >= 1 && i < s.size() && s[i - 1] == 'M' && s[i] == 'M';
}

void JjyRead(std::string_view s, MinuteRead& out) {
  const int n = static_cast<int>(s.size());
  if (n != 60 && n != 61) out.faults.push_back(std::to_string(n) + " seconds between frames");
  // The fixed positions below reach second 59, so a shorter stretch would be read past its end; it
  // leaves with its fault and no fields.
  if (n < 60) return;
  out.leap_second = n == 61;
  auto bit = [&](int i) { return s[i] == '1'; };
  // A weight of 0 steps over a second that holds no digit: minute 45 is 40 + 4 + 1, from ones at
  // seconds 1, 6 and 8.
  const int minute = Weighted(bit, 1, {40, 20, 10, 0, 8, 4, 2, 1});
  const int hour = Weighted(bit, 12, {20, 10, 0, 8, 4, 2, 1});
  const int day_of_year = Weighted(bit, 22, {200, 100, 0, 80, 40, 20, 10, 0, 8, 4, 2, 1});
  bool keyed = false;
  for (int i = 40; i <= 48; ++i) keyed = keyed || s[i] == 'C';
  // Both signs are needed: a keyed second in another minute is a fault, and minute 15 without
  // keying is read with year and weekday.
  const bool call_sign = keyed && (minute == 15 || minute == 45);
  for (int i = 0; i < n; ++i) {
    // In a 61-second minute the closing marker moves to second 60 and second 59 holds the inserted
    // 0, hence the i < 59.
    const bool marker = i == 0 || (i % 10 == 9 && i < 59) || i == n - 1;
    const bool morse = call_sign && i >= 40 && i <= 48;
    if (marker && s[i] != 'M') out.faults.push_back(AtSecond(i, "no marker"));
    if (!marker && s[i] == 'M') out.faults.push_back(AtSecond(i, "a marker out of place"));
    if (!morse && s[i] == 'C') out.faults.push_back(AtSecond(i, "keyed outside the call sign"));
  }
  if (n == 61 && s[59] != '0') out.faults.push_back(AtSecond(59, "the leap second is not a 0"));
  for (int i : {4, 10, 11, 14, 20, 21, 24, 34, 35, 38}) {
    if (bit(i)) out.faults.push_back(AtSecond(i, "1 in an unused bit"));
  }
  // Even parity: hour 17 is 10 + 4 + 2 + 1, four ones, so second 36 must be 0.
  if ((OnesIn(bit, 12, 18) + bit(36)) % 2 != 0) out.faults.push_back("PA1 (hour) parity");
  if ((OnesIn(bit, 1, 8) + bit(37)) % 2 != 0) out.faults.push_back("PA2 (minute) parity");
  Field(out, "minute", minute);
  Field(out, "hour", hour);
  Field(out, "day_of_year", day_of_year);
  // A call-sign minute leaves both at -1, and CompleteYears later looks for the year in the
  // minutes around it.
  int year = -1, weekday = -1;
  if (call_sign) {
    out.fields.push_back({"call_sign", "JJY"});
    Field(out, "notice", Weighted(bit, 50, {32, 16, 8, 4, 2, 1}));
  } else {
    if (bit(40)) out.faults.push_back(AtSecond(40, "1 in an unused bit"));
    year = Weighted(bit, 41, {80, 40, 20, 10, 8, 4, 2, 1});
    weekday = Weighted(bit, 50, {4, 2, 1});
    Field(out, "year", year);
    Field(out, "weekday", weekday);
    Field(out, "LS1", bit(53));
    Field(out, "LS2", bit(54));
    // A weekday of 7 is reported and then withheld, so that it does not choose the century.
    if (!InRange(out, "weekday", weekday, 0, 6)) weekday = -1;
    for (int i = 55; i < 59; ++i) {
      if (bit(i)) out.faults.push_back(AtSecond(i, "1 in an unused bit"));
    }
  }
  SetDayOfYear(out, year, day_of_year, hour, minute, weekday);
}

// day_of_year has two entries because marker P3 at second 29 splits its digits.
constexpr FieldPlace kJjyPlaces[] = {
    {"M", 0, 0},     {"minute", 1, 8},        {"P1", 9, 9},    {"hour", 12, 18},
    {"P2", 19, 19},  {"day_of_year", 22, 28}, {"P3", 29, 29},  {"day_of_year", 30, 33},
    {"PA1", 36, 36}, {"PA2", 37, 37},         {"P4", 39, 39},  {"year", 41, 48},
    {"P5", 49, 49},  {"weekday", 50, 52},     {"LS1", 53, 53}, {"LS2", 54, 54},
    {"P0", 59, 59},
};

constexpr FieldPlace kJjyCallSignPlaces[] = {
    {"M", 0, 0},     {"minute", 1, 8},        {"P1", 9, 9},   {"hour", 12, 18},
    {"P2", 19, 19},  {"day_of_year", 22, 28}, {"P3", 29, 29}, {"day_of_year", 30, 33},
    {"PA1", 36, 36}, {"PA2", 37, 37},         {"P4", 39, 39}, {"call_sign", 40, 48},
    {"P5", 49, 49},  {"notice", 50, 55},      {"P0", 59, 59},
};

// Relies on the call_sign field that JjyRead adds; a minute too short to have fields gets the
// ordinary table.
std::span<const FieldPlace> JjyPlaces(const MinuteRead& read) {
  for (const NamedField& f : read.fields) {
    if (f.name == "call_sign") return kJjyCallSignPlaces;
  }
  return kJjyPlaces;
}

}  // namespace

const CodeReader kJjyReader = {"jjy",     "JJY",   SecondEdge::kRise, false,   JjySymbol,
                               JjyBegins, JjyRead, JjyPlaces,         nullptr, PhaseKeying::kNone,
                               nullptr};

}  // namespace minutemark::decode
