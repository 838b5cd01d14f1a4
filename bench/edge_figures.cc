/*
 * Turns a list of port writes into pulse edges and then into timing figures. EdgesOf pairs each
 * write of 0 with a non-zero write right after it and works out the tick both edges belong to;
 * MeasureEdges takes those edges two at a time and sums up their errors and lengths. The writes
 * have to be in time order.
 */
#include "bench/edge_figures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace minutemark::bench {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kHalfSecond = 500'000;
constexpr std::int64_t kOneBitAbove = 150'000;  // between the two lengths, far from both

std::int64_t FloorTo(std::int64_t micros, std::int64_t step) {
  // Division truncates toward zero, so a negative remainder needs one step less: -1 with a step of
  // 1,000,000 gives -1,000,000, not 0.
  const std::int64_t q = micros / step;
  return (micros % step < 0 ? q - 1 : q) * step;
}

// The half second of the program clock at or before `micros`.
std::int64_t HalfSecondBefore(std::int64_t micros) {
  return FloorTo(micros - kHalfSecond, kMicrosPerSecond) + kHalfSecond;
}

Spread SpreadOf(std::vector<std::int64_t> values) {
  Spread s;
  s.count = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // The lower of the two middle values when the count is even.
  s.median = values[(n - 1) / 2];
  // For 140 values the rank is 139, the second largest.
  s.p99 = values[(99 * n + 99) / 100 - 1];  // rank ceil(0.99 n)
  s.max = values.back();
  return s;
}

void Include(LengthRange& range, std::int64_t length) {
  range.min = range.count == 0 ? length : std::min(range.min, length);
  range.max = range.count == 0 ? length : std::max(range.max, length);
  ++range.count;
}

}  // namespace

std::vector<Edge> EdgesOf(std::span<const PortWriteRecord> writes) {
  std::vector<Edge> edges;
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    const std::int64_t start = writes[i].program_micros;
    const std::int64_t end = writes[i + 1].program_micros;
    if (writes[i].value != 0 || writes[i + 1].value == 0) continue;
    const bool one = end - start > kOneBitAbove;
    const std::int64_t start_tick = HalfSecondBefore(start);
    edges.push_back({true, one, start, start_tick});
    // The end is due from the tick, not from the actual start. Writes at 12,500,180 and 12,700,250
    // make a 1 with ticks 12,500,000 and 12,700,000, so the errors are 180 and 250.
    edges.push_back({false, one, end, start_tick + (one ? 200'000 : 100'000)});
  }
  return edges;
}

EdgeFigures MeasureEdges(std::span<const PortWriteRecord> writes) {
  EdgeFigures f;
  for (const PortWriteRecord& w : writes) {
    f.clock_apart = std::max(
        f.clock_apart, static_cast<std::int64_t>(std::llabs(w.system_micros - w.program_micros)));
  }
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> ends;
  const std::vector<Edge> edges = EdgesOf(writes);
  // EdgesOf pushes a start and its end together, which is why stepping by two keeps them matched.
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
    const Edge& start = edges[i];
    const Edge& end = edges[i + 1];
    ++f.pulses;
    Include(start.one ? f.ones : f.zeros, end.at - start.at);
    starts.push_back(start.at - start.tick);
    ends.push_back(end.at - end.tick);
  }
  std::vector<std::int64_t> all(starts);
  all.insert(all.end(), ends.begin(), ends.end());
  // `all` has its copies by now; `starts` and `ends` are given away below.
  f.edges = SpreadOf(std::move(all));
  f.starts = SpreadOf(std::move(starts));
  f.ends = SpreadOf(std::move(ends));
  return f;
}

}  // namespace minutemark::bench
