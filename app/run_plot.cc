#include "app/run_plot.h"

#include <cstdio>
#include <string>

#include "decode/code_reader.h"

namespace minutemark {

std::unique_ptr<PlotRecorder> RunPlot(const Options& options, ProgramClock& clock,
                                      RunFaults& faults, MinuteFilter*& filter) {
  if (options.plot.empty()) return nullptr;
  const decode::CodeReader* reader = decode::ReaderNamed(TraitsOf(options.code).name);
  if (!reader) return nullptr;  // every code has its reader; the tests see to it
  auto named_faults = [&faults] {
    // "[impaired: flip:30 parity] " -> "flip:30 parity"
    const std::string note = faults.Note();
    const std::string head = "[impaired: ";
    if (note.compare(0, head.size(), head) != 0 || note.size() < head.size() + 2) return note;
    return note.substr(head.size(), note.size() - head.size() - 2);
  };
  auto plot = std::make_unique<PlotRecorder>(
      options.plot, options.plot_minutes, *reader, filter, [&clock] { return clock.NowMicros(); },
      named_faults);
  filter = plot.get();
  return plot;
}

int FinishPlot(PlotRecorder* plot, int status) {
  if (!plot) return status;
  std::string problem = plot->problem();
  if (problem.empty()) problem = plot->Finish();
  if (problem.empty() && !plot->written()) {
    std::fputs("minutemark: --plot: no whole minute was sent, so no picture was written\n", stderr);
  }
  if (problem.empty()) return status;
  std::fprintf(stderr, "minutemark: %s\n", problem.c_str());
  return status == 0 ? 1 : status;
}

}  // namespace minutemark
