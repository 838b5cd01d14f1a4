// The timing of a recorded pulse train, measured against the clock ticks that
// called for each edge.
//
// A pulse starts when the time text changes, at a half second of the program
// clock, and is scheduled to end 0.1 s or 0.2 s after that instant: those are
// the moments that call for its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/stand_ins.h"

namespace minutemark::bench {

// Microseconds; all 0 when empty.
struct Spread {
  std::size_t count = 0;
  std::int64_t median = 0;
  std::int64_t p99 = 0;  // nearest rank
  std::int64_t max = 0;
};

struct LengthRange {  // microseconds, on the program clock; 0 when no such pulse
  std::size_t count = 0;
  std::int64_t min = 0;
  std::int64_t max = 0;
};

struct EdgeFigures {
  std::size_t pulses = 0;  // a write of 0 followed by a write of the idle level
  Spread edges;            // starts and ends together
  Spread starts;           // the second marks
  Spread ends;
  LengthRange zeros;             // pulses of 0.1 s
  LengthRange ones;              // pulses of 0.2 s
  std::int64_t clock_apart = 0;  // largest |system - program| clock at a write
};

// One edge of a pulse and the tick that called for it, on the program clock.
struct Edge {
  bool start;         // the second mark; else the end of the pulse
  bool one;           // the pulse carries a 1 (0.2 s)
  std::int64_t at;    // the write
  std::int64_t tick;  // the moment that called for it
};

// The edges of every pulse: a write of 0 followed by a write of another level.
std::vector<Edge> EdgesOf(std::span<const PortWriteRecord> writes);
EdgeFigures MeasureEdges(std::span<const PortWriteRecord> writes);

}  // namespace minutemark::bench
