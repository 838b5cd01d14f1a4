// Records every port write in a Value Change Dump file and passes it on to
// the real output: a tee, so a trace goes with any output.
//
// One 1-bit wire per data line, D0 ... D7, and a wire `pulse` that is 1 while
// D0 is low, i.e. while the carrier would be reduced; only 1-bit wires, since
// sigrok's VCD reader skips vectors. Times are microseconds on the clock the
// program reads, 0 at the start of the trace; the header states that moment
// as local civil time so that a reader can map times back to the clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "machine/linux/ports/port_output.h"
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
  // whose text names the path.
  VcdTraceOutput(const std::string& path, const TraceOrigin& origin,
                 std::unique_ptr<PortOutput> next);
  // Stamps the time the trace ends, at least 0.1 s after the last change, so
  // that viewers and decoders see the last level, and closes the file.
  ~VcdTraceOutput() override;

  VcdTraceOutput(const VcdTraceOutput&) = delete;
  VcdTraceOutput& operator=(const VcdTraceOutput&) = delete;

  // Each record goes to the file with one write(2) before the real output is
  // set, so the file is a whole trace after every write, however the program
  // ends. A clock stepped back is recorded at the last time: VCD times must
  // not decrease.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;

 private:
  void Append(const std::string& text);

  std::string path_;
  UniqueFd fd_;
  std::unique_ptr<PortOutput> next_;
  std::int64_t start_micros_;
  std::int64_t last_time_ = 0;  // us since time 0 of the latest record
  std::uint8_t shown_level_;    // the data lines as the trace shows them
  timespec last_record_steady_{};
};

}  // namespace minutemark
