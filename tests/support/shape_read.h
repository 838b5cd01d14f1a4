// What a receiver sees of a MinuteShape: the carrier's reductions in each
// second, checked for what any transmitter must keep, and the symbols the
// shape shows on the screen. The code decoders beside it build on this.
#pragma once

#include <string>
#include <vector>

#include "encoder/minute_shape.h"

namespace minutemark {

struct Span {
  int start_ms, end_ms;
  friend bool operator==(const Span&, const Span&) = default;
};

// The reductions of one second, or nothing when they break the shape's
// contract: inside [0, 1000] ms, each of positive length, in time order and
// apart, no more than a second holds.
inline std::vector<Span> ReducedSpans(const SecondShape& second) {
  std::vector<Span> spans;
  if (second.count > kMaxReducedIntervals) return {};
  int previous_end = -1;
  for (int i = 0; i < second.count; ++i) {
    const ReducedInterval& r = second.reduced[i];
    if (r.start_ms < 0 || r.end_ms > 1000 || r.start_ms >= r.end_ms || r.start_ms <= previous_end)
      return {};
    spans.push_back({r.start_ms, r.end_ms});
    previous_end = r.end_ms;
  }
  return spans;
}

// A second that is reduced exactly once, from start_ms to end_ms.
inline bool ReducedOnce(const SecondShape& second, int start_ms, int end_ms) {
  return ReducedSpans(second) == std::vector<Span>{{start_ms, end_ms}};
}

// The symbols the screen would show, one per second of the minute.
inline std::string ShownSymbols(const MinuteShape& minute) {
  std::string symbols;
  for (int s = 0; s < minute.length; ++s) symbols += minute.seconds[s].symbol;
  return symbols;
}

// A symbol string without the blanks that group it for reading.
inline std::string Ungrouped(const std::string& grouped) {
  std::string symbols;
  for (char c : grouped) {
    if (c != ' ') symbols += c;
  }
  return symbols;
}

}  // namespace minutemark
