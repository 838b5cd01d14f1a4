#include "impair/code_faults.h"

namespace minutemark {
namespace {

// Where slot `slot` of a 60-second minute is sent in a minute of `length`:
// from the code's leap slot on, the seconds move by the leap second.
int SecondOfSlot(const CodeSeconds& code, int slot, int length) {
  if (code.leap_slot < 0 || slot < code.leap_slot) return slot;
  return slot + (length - 60);
}

char Flipped(const CodeSeconds& code, char symbol, bool b) {
  if (code.two_bits) return static_cast<char>('0' + ((symbol - '0') ^ (b ? 2 : 1)));
  return symbol == '1' ? '0' : '1';
}

}  // namespace

std::string CheckFaultForCode(const ImpairSpec& asked, TimeCode which) {
  const CodeSeconds& code = SecondsOf(which);
  const TextView label = TraitsOf(which).label;
  const std::string code_name(label.data(), label.size());
  if (asked.kind == FaultKind::kParity) {
    const int count = code.parity_count;
    if (count == 0) return code_name + " has no parity bits";
    if (asked.amount > count) {
      return code_name + " has " + std::to_string(count) + " parity bits, not " +
             std::to_string(asked.amount);
    }
  }
  if (asked.kind == FaultKind::kPhaseFlip && code.phase == nullptr) {
    return code_name + " keys no phase";
  }
  if (asked.kind != FaultKind::kFlip) return "";
  for (const SecondRef& ref : asked.seconds) {
    const std::string second = std::to_string(ref.second) + (ref.b ? "B" : "");
    if (ref.b && !code.two_bits) return "second '" + second + "': " + code_name + " has no bit B";
    if (code.is_marker(ref.second)) {
      return "second " + second + " of " + code_name + " is a marker, not a bit (drop-mark?)";
    }
  }
  return "";
}

bool FlipSecond(MinuteShape& minute, TimeCode which, int second, bool b) {
  const CodeSeconds& code = SecondsOf(which);
  if (second < 0 || second >= minute.length) return false;
  SecondShape& shape = minute.seconds[second];
  SecondShape flipped;
  if (!code.bit_shape(shape.symbol, flipped)) return false;
  if (!code.bit_shape(Flipped(code, shape.symbol, b), flipped)) return false;
  shape = flipped;
  return true;
}

bool FlipPhase(MinuteShape& minute, int second) {
  if (!minute.has_phase || second < 0 || second >= minute.phase.length) return false;
  minute.phase.bits[second] = !minute.phase.bits[second];
  return true;
}

bool BreakParity(MinuteShape& minute, TimeCode which, int number) {
  const CodeSeconds& code = SecondsOf(which);
  if (number < 1 || number > code.parity_count) return false;
  const ParitySlot& bit = code.parities[number - 1];
  return FlipSecond(minute, which, SecondOfSlot(code, bit.second, minute.length), bit.b);
}

bool DropMark(MinuteShape& minute, TimeCode which) {
  const CodeSeconds& code = SecondsOf(which);
  const int mark = code.mark_at_end ? minute.length - 1 : 0;
  SecondShape zero;
  code.bit_shape('0', zero);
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
