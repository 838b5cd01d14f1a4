// A port that keeps every write the machine makes, in order, with the
// program clock's reading the machine passed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/linux/ports/port_output.h"

namespace minutemark::testing {

struct RecordedWrite {
  std::uint16_t address = 0;
  std::uint8_t value = 0;
  std::int64_t micros = 0;
  friend bool operator==(const RecordedWrite&, const RecordedWrite&) = default;
};

class RecordingPort final : public PortOutput {
 public:
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override {
    writes.push_back({address, value, micros});
    if (on_write) on_write(writes.back());
  }
  std::vector<RecordedWrite> writes;
  // Called after each write is kept, for a test that logs it beside other events.
  std::function<void(const RecordedWrite&)> on_write;
};

}  // namespace minutemark::testing
