// --plot FILE.svg: the first minutes a run sends, caught where the minute
// cycle hands each minute to its filter (the faults of --impair, if any):
// the minute as built before the faults, as sent after them. The picture is
// written once they are all sent (when the next minute is built), or at the
// end of a run that stops before, into a temporary file renamed over FILE,
// so FILE is never half written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/minute_filter.h"
#include "decode/code_reader.h"
#include "plot/minute_plot.h"

namespace minutemark {

class PlotRecorder final : public MinuteFilter {
 public:
  // `inner` (may be null) applies the faults; `now` reads the program clock
  // in the second before each minute; `faults` names those of the minute
  // just filtered.
  PlotRecorder(std::string path, int minutes, const decode::CodeReader& reader, MinuteFilter* inner,
               std::function<std::int64_t()> now, std::function<std::string()> faults);

  void FilterMinute(MinuteShape& minute) override;

  // At the run's end: writes the picture of the whole minutes caught,
  // unless it is written already or there are none; "" or the line to
  // print when it cannot be written.
  std::string Finish();
  bool written() const { return written_; }

  // Set when writing failed in the run; said once, after the run.
  const std::string& problem() const { return problem_; }

 private:
  std::string Write();

  std::string path_;
  int minutes_;
  const decode::CodeReader& reader_;
  MinuteFilter* inner_;
  std::function<std::int64_t()> now_;
  std::function<std::string()> faults_;
  std::vector<PlottedMinute> caught_;
  bool written_ = false;
  std::string problem_;
};

// Throws std::runtime_error with one line when FILE cannot be written: its
// folder missing or not writable, or FILE a folder.
void CheckPlotPath(const std::string& path);

// Writes `text` to `path` through a temporary file beside it; "" or the reason.
std::string WriteAtomically(const std::string& path, const std::string& text);

}  // namespace minutemark
