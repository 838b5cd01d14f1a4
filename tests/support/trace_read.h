// Reads a trace of the program back, written apart from the trace writer:
// the spans in which the `pulse` wire is 1 (the carrier reduced), in
// microseconds from the trace's time 0, and the run's start from the header.
// Then cuts them into seconds the way a receiver counts them, from one
// minute mark on.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace minutemark::testing {

struct TraceSpan {
  std::int64_t start_us, end_us;
  friend bool operator==(const TraceSpan&, const TraceSpan&) = default;
};

struct TraceRead {
  std::string problem;  // empty when the file reads as a trace of the program
  std::vector<TraceSpan> reduced;
  std::int64_t end_us = 0;  // the last time stamp
};

inline TraceRead ReadTrace(const std::string& path) {
  TraceRead trace;
  std::ifstream in(path);
  std::string line, pulse_id;
  std::int64_t now = 0;
  bool reduced = false;
  bool body = false;
  while (std::getline(in, line)) {
    if (!body) {
      // "$var wire 1 p pulse $end"
      if (line.starts_with("$var wire 1 ") && line.ends_with(" pulse $end")) {
        pulse_id = line.substr(12, line.size() - 12 - 11);
      }
      body = line == "$enddefinitions $end";
      continue;
    }
    if (line.starts_with('#')) {
      const std::int64_t at = std::stoll(line.substr(1));
      if (at < now) trace.problem = "time goes back at " + line;
      now = at;
      trace.end_us = at;
    } else if (line.size() > 1 && (line[0] == '0' || line[0] == '1') && line.substr(1) == pulse_id) {
      const bool is_reduced = line[0] == '1';
      if (is_reduced && !reduced) trace.reduced.push_back({now, now});
      if (!is_reduced && reduced) trace.reduced.back().end_us = now;
      reduced = is_reduced;
    }
  }
  if (pulse_id.empty() || !body) trace.problem = "no pulse wire";
  if (reduced) trace.reduced.back().end_us = trace.end_us;
  return trace;
}

// The reductions of `seconds` seconds from `first_us` on, one text per
// second, in ms from its start: "0-100", "0-100 995-1000", "" for none. A
// reduction that runs across a second's end shows in both seconds.
inline std::vector<std::string> SecondsOf(const TraceRead& trace, std::int64_t first_us,
                                          int seconds) {
  std::vector<std::string> texts(static_cast<std::size_t>(seconds));
  for (const TraceSpan& span : trace.reduced) {
    for (int s = 0; s < seconds; ++s) {
      const std::int64_t begin = first_us + s * 1'000'000LL;
      const std::int64_t from = std::max(span.start_us, begin);
      const std::int64_t to = std::min(span.end_us, begin + 1'000'000);
      if (from >= to) continue;
      std::string& text = texts[static_cast<std::size_t>(s)];
      if (!text.empty()) text += ' ';
      text += std::to_string((from - begin) / 1000) + '-' + std::to_string((to - begin) / 1000);
    }
  }
  return texts;
}

}  // namespace minutemark::testing
