// The seconds of a recording: where each begins, found from the edges that
// begin seconds in the code (the carrier's reduction, or for JJY its return
// to full), and what each holds: its reductions in milliseconds from its
// start. The seconds keep to a grid of one a second that follows the edges
// slowly, so a recorder's clock that runs a little fast or slow is followed,
// an edge tens of milliseconds off still begins its second, and a second
// without its edge (DCF77's minute mark, a lost pulse) still has its place.
#pragma once

#include <cstdint>
#include <vector>

#include "decode/level_track.h"

namespace minutemark::decode {

enum class SecondEdge { kReduction, kRise };

struct Reduction {
  int start_ms, end_ms;  // from the second's start; end_ms may reach its length
};

struct GridSecond {
  std::int64_t start_micros;  // in the recording
  int length_ms;              // to the next second's start (the last: what the recording holds)
  bool has_edge;              // an edge of the code's kind began it
  bool cut_short;             // the recording ends inside it
  std::vector<Reduction> reduced;
};

// Edges this far from the grid's next second are not taken as its start.
constexpr int kEdgeWindowMs = 150;

std::vector<GridSecond> SecondsOf(const LevelTrack& track, SecondEdge edge);

// The reductions of [from, to) of the track, in milliseconds from `from`.
std::vector<Reduction> ReductionsIn(const LevelTrack& track, std::int64_t from, std::int64_t to);

}  // namespace minutemark::decode
