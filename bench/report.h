// The figures of the program and its baseline, side by side: a table for
// people and one line of key=value pairs for scripts.
#pragma once

#include <cstdio>
#include <string>

#include "bench/one_run.h"

namespace minutemark::bench {

struct Report {
  std::string label;  // what the machine was doing, e.g. idle, loaded
  int seconds = 0;
  bool realtime = false;
  RunFigures program;
  RunFigures baseline;
  bool has_baseline = false;
};

void PrintTable(std::FILE* out, const Report& report);
// One line: "minutemark_bench label=idle ... program.cpu_percent=0.1 ...".
void PrintMachineLine(std::FILE* out, const Report& report);
// Every edge of both runs as CSV, for a closer look at the outliers.
void PrintEdges(std::FILE* out, const Report& report);

}  // namespace minutemark::bench
