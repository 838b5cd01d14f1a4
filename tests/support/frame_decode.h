// Reads a frame back the way a receiver does, written apart from the encoder:
// the fields from their entries, and the three parities. The tests check the
// encoder with it; the headless log shows what each frame announces.
#pragma once

#include <string>

#include "encoder/frame_layout.h"

namespace minutemark {

struct DecodedFrame {
  int minute, hour, day, weekday, month, year;  // year: two digits
  bool parities_ok;
};

inline int Bcd(const MinuteFrame& f, int first, int width) {
  static constexpr int kWeights[] = {1, 2, 4, 8, 10, 20, 40, 80};
  int value = 0;
  for (int i = 0; i < width; ++i) value += f[first + i] * kWeights[i];
  return value;
}

inline bool EvenOnes(const MinuteFrame& f, int first, int last) {
  int ones = 0;
  for (int i = first; i <= last; ++i) ones += f[i];
  return ones % 2 == 0;
}

inline DecodedFrame Decode(const MinuteFrame& f) {
  return {Bcd(f, 21, 7),
          Bcd(f, 29, 6),
          Bcd(f, 36, 6),
          Bcd(f, 42, 3),
          Bcd(f, 45, 5),
          Bcd(f, 50, 8),
          EvenOnes(f, 21, 28) && EvenOnes(f, 29, 35) && EvenOnes(f, 36, 58)};
}

inline std::string Digits(const MinuteFrame& f) {
  std::string s;
  for (auto e : f) s += static_cast<char>('0' + e);
  return s;
}

inline MinuteFrame FrameOfDigits(const std::string& digits) {
  MinuteFrame f{};
  for (std::size_t i = 0; i < f.size() && i < digits.size(); ++i) f[i] = digits[i] == '1';
  return f;
}

}  // namespace minutemark
