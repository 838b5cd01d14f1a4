#include "impair/timing_faults.h"

#include <algorithm>
#include <vector>

namespace minutemark {
namespace {

constexpr int kMsPerSecond = 1000;

// A reduction in ms from the minute's start. A border between two kinds of
// reduction that touch (reduced, then keyed off) is no edge of the carrier's
// and stays where it is.
struct Reduction {
  int start, end;
  bool carrier_off;
  bool start_fixed = false;
  bool end_fixed = false;
};

std::vector<Reduction> ReductionsOf(const MinuteShape& minute) {
  std::vector<Reduction> row;
  for (int s = 0; s < minute.length; ++s) {
    const SecondShape& second = minute.seconds[s];
    for (int i = 0; i < second.count; ++i) {
      const int start = s * kMsPerSecond + second.reduced[i].start_ms;
      const int end = s * kMsPerSecond + second.reduced[i].end_ms;
      if (!row.empty() && row.back().end == start) {
        if (row.back().carrier_off == second.carrier_off) {
          row.back().end = end;
          continue;
        }
        row.back().end_fixed = true;
        row.push_back({start, end, second.carrier_off, true});
        continue;
      }
      row.push_back({start, end, second.carrier_off});
    }
  }
  return row;
}

// Whether a reduction of that kind may reach into second `s`: the second
// keeps that kind, and with two intervals at most it has room for one more
// from each side.
bool Open(const MinuteShape& minute, int s, bool carrier_off) {
  return s >= 0 && s < minute.length && minute.seconds[s].carrier_off == carrier_off &&
         minute.seconds[s].count <= 2;
}

// The span in ms that the edges of `r` may move in.
struct Span {
  int lowest, highest;
};
Span ReachOf(const MinuteShape& minute, const Reduction& r) {
  int first = r.start / kMsPerSecond;
  int last = (r.end - 1) / kMsPerSecond;
  if (Open(minute, first - 1, r.carrier_off)) --first;
  if (Open(minute, last + 1, r.carrier_off)) ++last;
  return {first * kMsPerSecond, (last + 1) * kMsPerSecond};
}

// Writes the row back, each reduction cut at the seconds' borders; each
// second keeps its symbol and kind.
bool Rebuild(MinuteShape& minute, const std::vector<Reduction>& row) {
  const MinuteShape before = minute;
  for (int s = 0; s < minute.length; ++s) {
    minute.seconds[s].count = 0;
    minute.seconds[s].reduced = {};
  }
  for (const Reduction& r : row) {
    for (int s = r.start / kMsPerSecond; s * kMsPerSecond < r.end; ++s) {
      SecondShape& second = minute.seconds[s];
      const int base = s * kMsPerSecond;
      if (second.count == kMaxReducedIntervals) continue;  // kept from by Open
      second.reduced[second.count++] = {
          static_cast<std::int16_t>(std::max(r.start, base) - base),
          static_cast<std::int16_t>(std::min(r.end, base + kMsPerSecond) - base)};
    }
  }
  for (int s = 0; s < minute.length; ++s) {
    if (!(minute.seconds[s] == before.seconds[s])) return true;
  }
  return false;
}

}  // namespace

bool StretchReductions(MinuteShape& minute, int ms) {
  std::vector<Reduction> row = ReductionsOf(minute);
  for (std::size_t i = 0; i < row.size(); ++i) {
    Reduction& r = row[i];
    if (r.end_fixed) continue;
    // Short of the next reduction, or at most to the minute's end.
    const int next = i + 1 < row.size() ? row[i + 1].start - 1 : minute.length * kMsPerSecond;
    const int highest = std::min(next, ReachOf(minute, r).highest);
    r.end = std::clamp(r.end + ms, r.start + 1, std::max(r.start + 1, highest));
  }
  return Rebuild(minute, row);
}

bool JitterEdges(MinuteShape& minute, int ms, Prng& random) {
  std::vector<Reduction> row = ReductionsOf(minute);
  // Every edge in time order, with its reduction's reach.
  struct Edge {
    int* at;
    int was;
    bool fixed;
    Span reach;
  };
  std::vector<Edge> edges;
  for (Reduction& r : row) {
    const Span reach = ReachOf(minute, r);
    edges.push_back({&r.start, r.start, r.start_fixed, reach});
    edges.push_back({&r.end, r.end, r.end_fixed, reach});
  }
  const int minute_end = minute.length * kMsPerSecond;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    Edge& e = edges[k];
    if (e.fixed) continue;
    const int move = random.UniformInt(-ms, ms);
    // Halfway to each neighbour, rounded so that two moved edges stay apart.
    const int lowest = k > 0 ? (edges[k - 1].was + e.was) / 2 + 1 : 0;
    const int highest = k + 1 < edges.size() ? (e.was + edges[k + 1].was + 1) / 2 - 1 : minute_end;
    const int low = std::max({lowest, e.reach.lowest, 0});
    const int high = std::min({highest, e.reach.highest, minute_end});
    *e.at = low > high ? e.was : std::clamp(e.was + move, low, high);
  }
  return Rebuild(minute, row);
}

int HoldCarrier(MinuteShape& minute, int seconds, bool carrier_off) {
  const int held = std::min<int>(seconds, minute.length);
  for (int s = 0; s < held; ++s) {
    SecondShape& second = minute.seconds[s];
    second.reduced = {};
    second.reduced[0] = {0, kMsPerSecond};
    second.count = 1;
    second.carrier_off = carrier_off;
  }
  return seconds - held;
}

}  // namespace minutemark
