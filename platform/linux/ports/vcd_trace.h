// Records every port write in a Value Change Dump file and passes it on to
// the real output: a tee, so a trace goes with any output.
//
// One 1-bit wire per data line, D0 ... D7, and a wire `pulse` that is 1 while
// D0 is low, i.e. while the carrier would be reduced; for a code that keys
// the phase, a wire `phase` too, each second's phase symbol from its start.
// Only 1-bit wires, since sigrok's VCD reader skips vectors. Times are microseconds, 0 at the start
// of the trace; the header states that moment as local civil time so that a
// reader can map times back to the clock the program reads. They are spaced
// on that clock's steady scale, so a clock set back or ahead during a run
// leaves the edges as far apart as they really were; the steps are listed at
// the end (sigrok's reader stops at a comment among the changes).
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/ports/port_output.h"
#include "platform/linux/program_clock.h"
#include "platform/linux/system/output_file.h"

namespace minutemark {

struct TraceOrigin {
  std::int64_t start_micros = 0;  // the program clock at time 0, us since the Unix epoch
  std::uint16_t address = 0;      // the data register written, named in the header
  std::string program;            // name and version, for the $version section
  bool phase_wire = false;        // the run sends phase symbols: a wire `phase`
};

// Where a trace says what happens to its file during the run (one line,
// without the program's name); empty: on stderr.
using TraceNotice = std::function<void(const std::string& line)>;

class VcdTraceOutput final : public PortOutput {
 public:
  // Opens the file, leaving one that is there as it was until Begin. Throws
  // SystemError whose text names the path, also for a FIFO that no program
  // reads yet, which would otherwise block the open. `clock` is the
  // program's, read for the spacing of the edges; it must outlive the trace.
  VcdTraceOutput(const std::string& path, const TraceOrigin& origin, ProgramClock& clock,
                 std::unique_ptr<PortOutput> next, TraceNotice notice = {});
  // Stamps the time the trace ends, at least 0.1 s after the last change, so
  // that viewers and decoders see the last level, notes the steps of the
  // clock, if any, and closes the file.
  ~VcdTraceOutput() override;

  VcdTraceOutput(const VcdTraceOutput&) = delete;
  VcdTraceOutput& operator=(const VcdTraceOutput&) = delete;

  // Each record goes to the file with one write(2) before the real output is
  // set, so the file is a whole trace after every write, however the program
  // ends. A trace whose file has been deleted says so once, through the
  // notice, and goes on. On a clock that jumps (--fast), where the writes
  // would cost more than the run, records are held back up to kHeldBytes and
  // written together: by Flush, by the destructor, and whenever that much is
  // held.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;
  // The wire `phase` at the second's symbol, if the trace has it; passed on.
  void PhaseSecond(bool bit, std::int64_t micros) override;
  // Empties the file and writes the header (the first Write does it too).
  void Begin() override;
  void Flush() override;

  static constexpr std::size_t kHeldBytes = 1 << 20;

 private:
  // One record as it is made, in place (a fast year makes 60 million): the
  // time stamp when the time is new, then a line per wire changed.
  class Record {
   public:
    void Stamp(std::int64_t time) {
      text_[size_++] = '#';
      size_ = static_cast<std::size_t>(
          std::to_chars(text_ + size_, text_ + sizeof text_, time).ptr - text_);
      text_[size_++] = '\n';
    }
    void Change(bool level, char wire) {
      text_[size_++] = level ? '1' : '0';
      text_[size_++] = wire;
      text_[size_++] = '\n';
    }
    std::string_view view() const { return std::string_view(text_, size_); }

   private:
    char text_[64];  // '#', 20 characters of a number, '\n', and ten changes of 3
    std::size_t size_ = 0;
  };

  // True when the text reached the file, rather than being held back.
  bool Append(std::string_view text);
  void NoteStep(std::int64_t time, std::int64_t micros, std::int64_t drift);
  void CheckStillThere(std::int64_t time);
  // The trace time of a record now, stamped in `record` if it is new.
  std::int64_t RecordTime(Record& record);

  std::string path_;
  OutputFile file_;
  std::string header_;  // until Begin
  TraceNotice notice_;
  const bool holds_back_;
  std::string held_;  // records not yet written
  std::unique_ptr<PortOutput> next_;
  ProgramClock& clock_;
  std::int64_t start_micros_;
  std::int64_t steady_to_time_;  // trace time minus the clock's steady reading
  std::int64_t drift_ = 0;       // program clock minus trace time, at the latest record
  std::int64_t last_time_ = 0;   // us since time 0 of the latest record
  std::uint8_t shown_level_;     // the data lines as the trace shows them
  const bool phase_wire_;
  bool shown_phase_ = false;
  int steps_ = 0;
  std::string step_notes_;       // the first steps' readings, for the closing comment
  std::int64_t last_check_ = 0;  // trace time of the last look for the file
  bool gone_ = false;            // the file has been deleted, and that was said
};

}  // namespace minutemark
