// Records every port write in a Value Change Dump file and passes it on to
// the real output: a tee, so a trace goes with any output.
//
// One 1-bit wire per data line, D0 ... D7, and a wire `pulse` that is 1 while
// D0 is low, i.e. while the carrier would be reduced; only 1-bit wires, since
// sigrok's VCD reader skips vectors. Times are microseconds, 0 at the start
// of the trace; the header states that moment as local civil time so that a
// reader can map times back to the clock the program reads. They are spaced
// on that clock's steady scale, so a clock set back or ahead during a run
// leaves the edges as far apart as they really were; the steps are listed at
// the end (sigrok's reader stops at a comment among the changes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/linux/ports/port_output.h"
#include "machine/linux/program_clock.h"
#include "machine/linux/system/descriptor.h"

namespace minutemark {

struct TraceOrigin {
  std::int64_t start_micros = 0;  // the program clock at time 0, us since the Unix epoch
  std::uint16_t address = 0;      // the data register written, named in the header
  std::string program;            // name and version, for the $version section
};

class VcdTraceOutput final : public PortOutput {
 public:
  // Creates or empties the file and writes the header. Throws SystemError
  // whose text names the path; std::runtime_error for a FIFO that no program
  // reads yet, which would otherwise block the open. `clock` is the
  // program's, read for the spacing of the edges; it must outlive the trace.
  VcdTraceOutput(const std::string& path, const TraceOrigin& origin, ProgramClock& clock,
                 std::unique_ptr<PortOutput> next);
  // Stamps the time the trace ends, at least 0.1 s after the last change, so
  // that viewers and decoders see the last level, notes the steps of the
  // clock, if any, and closes the file.
  ~VcdTraceOutput() override;

  VcdTraceOutput(const VcdTraceOutput&) = delete;
  VcdTraceOutput& operator=(const VcdTraceOutput&) = delete;

  // Each record goes to the file with one write(2) before the real output is
  // set, so the file is a whole trace after every write, however the program
  // ends. On a clock that jumps (--fast), where the writes would cost more
  // than the run, records are held back up to kHeldBytes and written
  // together: by Flush, by the destructor, and whenever that much is held.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;
  void Flush() override;

  static constexpr std::size_t kHeldBytes = 1 << 20;

 private:
  void Append(const std::string& text);
  void NoteStep(std::int64_t time, std::int64_t micros, std::int64_t drift);

  std::string path_;
  UniqueFd fd_;
  const bool holds_back_;
  std::string held_;    // records not yet written
  std::string record_;  // the record being made
  std::unique_ptr<PortOutput> next_;
  ProgramClock& clock_;
  std::int64_t start_micros_;
  std::int64_t steady_to_time_;  // trace time minus the clock's steady reading
  std::int64_t drift_ = 0;       // program clock minus trace time, at the latest record
  std::int64_t last_time_ = 0;   // us since time 0 of the latest record
  std::uint8_t shown_level_;     // the data lines as the trace shows them
  int steps_ = 0;
  std::string step_notes_;  // the first steps' readings, for the closing comment
};

}  // namespace minutemark
