/*
 * Cuts a recorded track into the seconds that the code readers turn into symbols. SecondsOf
 * gathers the edges that can begin a second, has CommonPhase find where in the second they
 * cluster, and lays a one-second grid from the first edge near that phase, backward by plain
 * arithmetic and forward guided by the edges. ReductionsIn then lists the reduced stretches of
 * each piece in milliseconds from its start. The track's changes must be in time order.
 */
#include "decode/second_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace minutemark::decode {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kWindow = kEdgeWindowMs * 1000;
// Before the first edge, as far as the recording goes: a mark that precedes
// it, or a minute whose first seconds a fault took.
constexpr int kBackwardSeconds = 61;

// C++ gives a negative remainder for a negative dividend; this brings -300 by 1000 to 700, which
// the signed offsets below rely on.
std::int64_t Modulo(std::int64_t a, std::int64_t m) { return (a % m + m) % m; }

// The phase within the second at which most edges fall: the 50 ms that hold
// most of them, then their mean there.
std::int64_t CommonPhase(const std::vector<std::int64_t>& edges) {
  std::array<int, 100> bins{};  // of 10 ms
  for (std::int64_t e : edges) ++bins[static_cast<std::size_t>(Modulo(e, kSecond) / 10'000)];
  int best = 0, best_count = -1;
  for (int b = 0; b < 100; ++b) {
    int count = 0;
    // The bins wrap round, so edges at 995 ms and 5 ms count as one cluster: bin 0 sums bins 98,
    // 99, 0, 1 and 2.
    for (int d = -2; d <= 2; ++d) count += bins[static_cast<std::size_t>((b + d + 100) % 100)];
    if (count > best_count) best = b, best_count = count;
  }
  const std::int64_t centre = best * 10'000 + 5'000;
  double sum = 0;
  int count = 0;
  for (std::int64_t e : edges) {
    // The signed distance the short way round: with the centre at 5 ms, an edge at 990 ms is 15 ms
    // early, not 985 ms late.
    const std::int64_t off =
        Modulo(Modulo(e, kSecond) - centre + kSecond / 2, kSecond) - kSecond / 2;
    if (std::abs(off) > 25'000) continue;
    sum += static_cast<double>(off);
    ++count;
  }
  return Modulo(centre + static_cast<std::int64_t>(sum / std::max(count, 1)), kSecond);
}

}  // namespace

std::vector<Reduction> ReductionsIn(const LevelTrack& track, std::int64_t from, std::int64_t to) {
  std::vector<Reduction> out;
  // Comparing with <= finds the first change after `from`; one exactly at `from` already sets the
  // level the piece begins with.
  auto first = std::lower_bound(track.changes.begin(), track.changes.end(), from,
                                [](const LevelChange& c, std::int64_t t) { return c.micros <= t; });
  bool reduced = first == track.changes.begin() ? track.starts_reduced : std::prev(first)->reduced;
  std::int64_t since = from;
  auto ms = [&](std::int64_t t) { return static_cast<int>((t - from + 500) / 1000); };
  for (auto it = first; it != track.changes.end() && it->micros < to; ++it) {
    if (it->reduced == reduced) continue;
    // A stretch whose two ends round to the same millisecond is dropped.
    if (reduced && ms(it->micros) > ms(since)) out.push_back({ms(since), ms(it->micros)});
    reduced = it->reduced;
    since = it->micros;
  }
  // A reduction still on at `to` is closed there; what follows falls to the next piece.
  if (reduced && ms(to) > ms(since)) out.push_back({ms(since), ms(to)});
  return out;
}

std::vector<GridSecond> SecondsOf(const LevelTrack& track, SecondEdge kind) {
  const bool reduction = kind == SecondEdge::kReduction;
  std::vector<std::int64_t> edges;
  for (const LevelChange& c : track.changes) {
    if (c.reduced == reduction) edges.push_back(c.micros);
  }
  if (edges.empty()) return {};
  const std::int64_t phase = CommonPhase(edges);
  auto near_phase = [&](std::int64_t e) {
    const std::int64_t off = Modulo(e - phase + kSecond / 2, kSecond) - kSecond / 2;
    return std::abs(off) <= kWindow / 2;
  };
  // Edges off the common phase are passed over, so a stray pulse early in the recording does not
  // set the grid.
  const auto anchor = std::find_if(edges.begin(), edges.end(), near_phase);
  if (anchor == edges.end()) return {};

  // The starts: the anchor, the grid seconds before it the recording holds,
  // then one a second, each at the edge nearest the grid where there is one.
  struct Start {
    std::int64_t micros;
    bool edge;
  };
  std::vector<Start> starts;
  for (int back = kBackwardSeconds; back >= 1; --back) {
    const std::int64_t t = *anchor - back * kSecond;
    if (t >= 0) starts.push_back({t, false});
  }
  starts.push_back({*anchor, true});
  std::int64_t grid = *anchor;
  auto next_edge = anchor + 1;
  while (grid + kSecond < track.end_micros) {
    const std::int64_t expected = grid + kSecond;
    while (next_edge != edges.end() && *next_edge < expected - kWindow) ++next_edge;
    std::int64_t best = -1;
    for (auto it = next_edge; it != edges.end() && *it <= expected + kWindow; ++it) {
      if (best < 0 || std::abs(*it - expected) < std::abs(best - expected)) best = *it;
    }
    if (best >= 0) {
      starts.push_back({best, true});
      // The second starts at the edge itself, but the grid moves by a quarter: an edge 20 ms late
      // shifts the next expectation by 5 ms.
      grid = expected + (best - expected) / 4;  // follows a drifting clock, not one edge
    } else {
      starts.push_back({expected, false});
      grid = expected;
    }
  }

  std::vector<GridSecond> seconds;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    GridSecond s;
    s.start_micros = starts[i].micros;
    s.has_edge = starts[i].edge;
    const std::int64_t end = i + 1 < starts.size()
                                 ? starts[i + 1].micros
                                 : std::min(track.end_micros, s.start_micros + kSecond);
    // Only the last second can be cut short, and only when more than kWindow of it is missing.
    s.cut_short = i + 1 == starts.size() && end < s.start_micros + kSecond - kWindow;
    s.length_ms = static_cast<int>((end - s.start_micros + 500) / 1000);
    s.reduced = ReductionsIn(track, s.start_micros, end);
    seconds.push_back(std::move(s));
  }
  return seconds;
}

}  // namespace minutemark::decode
