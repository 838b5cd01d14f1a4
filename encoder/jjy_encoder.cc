#include "encoder/jjy_encoder.h"

#include "encoder/second_bits.h"

namespace minutemark {
namespace {

// The call sign in Morse: '.' a dot, '-' a dash, ' ' between letters, '/'
// between words. In units of one dot: a dash is 3, the space after an
// element 1, between letters 3, between words 7; "JJY JJY" spans 97.
constexpr char kCallSign[] = ".--- .--- -.--/.--- .--- -.--";
constexpr int kCallSignFirst = 40;  // seconds 40-48 carry it
constexpr int kCallSignSeconds = 9;
// 97 units of 90 ms take 8730 ms, with 135 ms of silence before and after.
constexpr int kMorseUnitMs = 90;
constexpr int kMorseStartMs = 135;

// The carrier is on from `start_ms` to `end_ms` after second 40 begins.
struct Element {
  int start_ms = 0;
  int end_ms = 0;
};

struct Elements {
  std::array<Element, 24> list{};  // 6 letters of 4 elements
  int count = 0;
};

constexpr Elements CallSignElements() {
  Elements elements;
  int ms = kMorseStartMs;
  for (const char* c = kCallSign; *c != '\0'; ++c) {
    if (*c == ' ' || *c == '/') {
      ms += (*c == ' ' ? 2 : 6) * kMorseUnitMs;  // one unit already follows the element
      continue;
    }
    const int length = (*c == '-' ? 3 : 1) * kMorseUnitMs;
    elements.list[elements.count++] = {ms, ms + length};
    ms += length + kMorseUnitMs;
  }
  return elements;
}

// Second `index` of the call sign: the carrier off around the elements.
constexpr SecondShape CallSignSecond(const Elements& elements, int index) {
  const int begin = index * 1000;
  SecondShape shape;
  shape.symbol = 'C';
  shape.carrier_off = true;
  int off_from = begin;
  auto add_off = [&](int until) {
    if (until <= off_from) return;
    shape.reduced[shape.count++] = {static_cast<std::int16_t>(off_from - begin),
                                    static_cast<std::int16_t>(until - begin)};
  };
  for (int i = 0; i < elements.count; ++i) {
    const Element& e = elements.list[i];
    if (e.end_ms <= begin || e.start_ms >= begin + 1000) continue;
    add_off(e.start_ms);
    off_from = e.end_ms;
  }
  add_off(begin + 1000);
  return shape;
}

constexpr std::array<SecondShape, kCallSignSeconds> CallSignShapes() {
  const Elements elements = CallSignElements();
  std::array<SecondShape, kCallSignSeconds> shapes{};
  for (int i = 0; i < kCallSignSeconds; ++i) shapes[i] = CallSignSecond(elements, i);
  return shapes;
}

// Built at compile time: more gaps in a second than a shape holds would not compile.
constexpr std::array<SecondShape, kCallSignSeconds> kCallSignShapes = CallSignShapes();
static_assert(CallSignElements().list[23].end_ms + kMorseStartMs == kCallSignSeconds * 1000);

bool IsCallSignMinute(const CivilMinute& t) { return t.minute == 15 || t.minute == 45; }

SecondBits BitsOf(const CodeFacts& facts) {
  const CivilMinute& t = facts.local;
  SecondBits bits{};
  PutMinuteHourDay(bits, t);
  bits[36] = OnesIn(bits, 12, 18) % 2 == 1;  // PA1, even parity of the hour
  bits[37] = OnesIn(bits, 1, 8) % 2 == 1;    // PA2, even parity of the minute
  // 38 and 40 (SU1, SU2) stay 0: no summer-time bits are defined.
  if (IsCallSignMinute(t)) return bits;  // 50-55: no interruption planned
  PutWeighted(bits, 41, {80, 40, 20, 10, 8, 4, 2, 1}, t.year % 100);
  PutWeighted(bits, 50, {4, 2, 1}, WeekdayFromSunday(DayNumber(t.year, t.month, t.day)));
  // The notice runs from 00:00 UTC (09:00 JST) on the 2nd of the month on.
  const bool leap_notice = LeapSecondEndsThisMonth(facts.utc, facts.leap) && facts.utc.day >= 2;
  bits[53] = leap_notice;
  bits[54] = leap_notice && facts.leap.sign > 0;
  return bits;
}

}  // namespace

SecondShape JjySecondShape(char symbol) {
  // Full carrier from the second's start until 800, 500 or 200 ms, reduced after.
  SecondShape shape;
  shape.reduced[0] = {static_cast<std::int16_t>(symbol == 'M'   ? 200
                                                : symbol == '1' ? 500
                                                                : 800),
                      1000};
  shape.count = 1;
  shape.symbol = symbol;
  return shape;
}

MinuteShape EncodeJjyMinute(const CodeFacts& facts) {
  const SecondBits bits = BitsOf(facts);
  const bool call_sign = IsCallSignMinute(facts.local);
  MinuteShape minute;
  minute.length = static_cast<std::uint8_t>(MinuteLength(facts.leap));
  const int last = minute.length - 1;  // its marker, P0
  for (int s = 0; s < last; ++s) {
    const int index = s - kCallSignFirst;
    if (call_sign && index >= 0 && index < kCallSignSeconds) {
      minute.seconds[s] = kCallSignShapes[index];
    } else if (IsTenSecondMarker(s) && s < 59) {
      minute.seconds[s] = JjySecondShape('M');
    } else {
      minute.seconds[s] = JjySecondShape(bits[s] ? '1' : '0');
    }
  }
  minute.seconds[last] = JjySecondShape('M');
  return minute;
}

}  // namespace minutemark
