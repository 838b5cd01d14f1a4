// One run of the whole program on the real Linux machine, in a child process
// of its own, so that its CPU time and peak memory are its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/edge_figures.h"

namespace minutemark::bench {

enum class Mode {
  kProgram,   // the key poll waits until the clock's next hundredth, as the program does
  kBaseline,  // the key poll never waits: the busy loop of the first design
};

struct RunPlan {
  Mode mode = Mode::kProgram;
  int seconds = 70;
  bool realtime = false;  // the run asks for what --realtime asks for
};

struct RunFigures {
  bool ok = false;                      // the child ran to its deadline and ended as after Escape
  std::string failure;                  // why not, when !ok
  std::vector<PortWriteRecord> writes;  // every port write of the run, in order
  EdgeFigures edges;
  double wall_seconds = 0;  // from the program's start to its end
  double cpu_percent = 0;   // user and system time, in percent of one core over the wall time
  long max_rss_kib = 0;     // peak resident memory of the child
};

// Runs the program for `plan.seconds` and measures it. Blocks that long.
RunFigures RunOnce(const RunPlan& plan);

}  // namespace minutemark::bench
