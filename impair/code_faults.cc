/*
 * Rewrites single seconds of an encoded minute, telling a bit from a marker by the symbol the
 * encoder left in the shape. A flip reads that symbol, works out its opposite and has the code's
 * own shape function build the new second; breaking a parity is a flip at the second where that
 * parity is sent. CheckFaultForCode is the test made without a minute, on the wording of the fault
 * alone. The functions that change a minute return false when they left it as it was, which
 * Impairments uses to decide what to note.
 */
#include "impair/code_faults.h"

#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"

namespace minutemark {
namespace {

// A parity bit of the code, by the second it has in a 60-second minute.
struct ParityBit {
  int second;
  bool b;  // MSF's bit B
};

constexpr ParityBit kDcf77Parities[] = {{28, false}, {35, false}, {58, false}};
constexpr ParityBit kMsfParities[] = {{54, true}, {55, true}, {56, true}, {57, true}};
constexpr ParityBit kJjyParities[] = {{36, false}, {37, false}};

struct Parities {
  const ParityBit* bits;
  int count;
};

Parities ParitiesOf(TimeCode code) {
  switch (code) {
    case TimeCode::kDcf77:
      return {kDcf77Parities, 3};
    case TimeCode::kMsf:
      return {kMsfParities, 4};
    case TimeCode::kJjy:
      return {kJjyParities, 2};
    case TimeCode::kWwvb:
      break;
  }
  // A count of 0 makes BreakParity turn down every number before it touches the null pointer.
  return {nullptr, 0};
}

const char* NameOf(TimeCode code) {
  switch (code) {
    case TimeCode::kDcf77:
      return "DCF77";
    case TimeCode::kMsf:
      return "MSF";
    case TimeCode::kWwvb:
      return "WWVB";
    case TimeCode::kJjy:
      return "JJY";
  }
  return "";
}

// The seconds that never carry a bit, in a minute of 60 seconds.
bool AlwaysMarker(TimeCode code, int second) {
  switch (code) {
    case TimeCode::kDcf77:
      return second == 59;
    case TimeCode::kMsf:
      return second == 0;
    case TimeCode::kWwvb:
    case TimeCode::kJjy:
      return second == 0 || second % 10 == 9;
  }
  return false;
}

// Where slot `slot` of a 60-second minute is sent in a minute of `length`:
// MSF adds its leap second at 17 and leaves one out at 16; the other codes
// add or remove theirs at the end.
int SecondOfSlot(TimeCode code, int slot, int length) {
  // Slot 54 of MSF is sent at second 55 of a 61-second minute and at 53 of a 59-second one.
  if (code != TimeCode::kMsf || slot < 17) return slot;
  return slot + (length - 60);
}

// The shape of `symbol` in the code, or false when it is not a bit.
bool BitShape(TimeCode code, char symbol, SecondShape& shape) {
  // On false the shape is left untouched.
  switch (code) {
    case TimeCode::kDcf77:
      if (symbol != '0' && symbol != '1') return false;
      shape = ReducedFromStart(symbol == '1' ? 200 : 100, symbol);
      return true;
    case TimeCode::kMsf:
      if (symbol < '0' || symbol > '3') return false;
      shape = MsfSecondShape((symbol - '0') & 1, (symbol - '0') & 2);
      return true;
    case TimeCode::kWwvb:
      if (symbol != '0' && symbol != '1') return false;
      shape = WwvbSecondShape(symbol);
      return true;
    case TimeCode::kJjy:
      if (symbol != '0' && symbol != '1') return false;
      shape = JjySecondShape(symbol);
      return true;
  }
  return false;
}

char Flipped(TimeCode code, char symbol, bool b) {
  // The exclusive or turns one of MSF's two bits and keeps the other: '3' becomes '1' when B flips
  // and '2' when A does.
  if (code == TimeCode::kMsf) return static_cast<char>('0' + ((symbol - '0') ^ (b ? 2 : 1)));
  return symbol == '1' ? '0' : '1';
}

}  // namespace

std::string CheckFaultForCode(const ImpairSpec& spec, TimeCode code) {
  const std::string code_name = NameOf(code);
  if (spec.kind == FaultKind::kParity) {
    const int count = ParitiesOf(code).count;
    if (count == 0) return code_name + " has no parity bits";
    if (spec.amount > count) {
      return code_name + " has " + std::to_string(count) + " parity bits, not " +
             std::to_string(spec.amount);
    }
  }
  if (spec.kind != FaultKind::kFlip) return "";
  for (const SecondRef& ref : spec.seconds) {
    const std::string second = std::to_string(ref.second) + (ref.b ? "B" : "");
    if (ref.b && code != TimeCode::kMsf) {
      return "second '" + second + "': only MSF has a bit B";
    }
    // Second 60 passes here for every code, as it exists only in a 61-second minute; FlipSecond
    // returns false for it in a shorter one.
    if (AlwaysMarker(code, ref.second)) {
      return "second " + second + " of " + code_name + " is a marker, not a bit (drop-mark?)";
    }
  }
  return "";
}

bool FlipSecond(MinuteShape& minute, TimeCode code, int second, bool b) {
  if (second < 0 || second >= minute.length) return false;
  SecondShape& shape = minute.seconds[second];
  SecondShape flipped;
  // This first call only asks whether the present symbol is a bit; its shape is overwritten by the
  // next. Without it Flipped would turn a marker into a '1'.
  if (!BitShape(code, shape.symbol, flipped)) return false;
  if (!BitShape(code, Flipped(code, shape.symbol, b), flipped)) return false;
  shape = flipped;
  return true;
}

bool BreakParity(MinuteShape& minute, TimeCode code, int which) {
  const Parities parities = ParitiesOf(code);
  if (which < 1 || which > parities.count) return false;
  const ParityBit& bit = parities.bits[which - 1];
  return FlipSecond(minute, code, SecondOfSlot(code, bit.second, minute.length), bit.b);
}

bool DropMark(MinuteShape& minute, TimeCode code) {
  // DCF77's mark is the last second, so it moves with the length: 59 in a 60-second minute, 60 in
  // one of 61.
  const int mark = code == TimeCode::kDcf77 ? minute.length - 1 : 0;
  SecondShape zero;
  // The result needs no check, since '0' is a bit in every code.
  BitShape(code, '0', zero);
  if (minute.seconds[mark] == zero) return false;
  minute.seconds[mark] = zero;
  return true;
}

bool DropSecond(MinuteShape& minute, int second) {
  if (second < 0 || second >= minute.length || minute.seconds[second].count == 0) return false;
  // The symbol stays, so a flip made after this would build the reduction again. Impairments
  // therefore applies flips and parities before drops.
  minute.seconds[second].count = 0;
  minute.seconds[second].reduced = {};
  return true;
}

}  // namespace minutemark
