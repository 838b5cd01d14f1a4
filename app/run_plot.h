// --plot in a run: the recorder put in front of the faults' filter, and the
// picture finished when the run ends.
#pragma once

#include <memory>

#include "app/options.h"
#include "app/run_faults.h"
#include "platform/linux/program_clock.h"
#include "plot/plot_recorder.h"

namespace minutemark {

// Null without --plot; otherwise `filter` (the faults' filter or null)
// becomes the recorder, which passes each minute on to it. `clock` and
// `faults` must outlive the recorder.
std::unique_ptr<PlotRecorder> RunPlot(const Options& options, ProgramClock& clock,
                                      RunFaults& faults, MinuteFilter*& filter);

// After the run: writes the picture if the run ended before it was, says on
// stderr if it could not be written, and returns the run's status, or 1 when
// the picture failed.
int FinishPlot(PlotRecorder* plot, int status);

}  // namespace minutemark
