// The carrier of the sound output, rendered into a WAV file (mono, 16 bit)
// on the timeline of the program's clock rather than the wall clock: a fast
// run gives a file as long as the time it covers, written as fast as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/ports/carrier_signal.h"
#include "platform/linux/ports/port_output.h"
#include "platform/linux/ports/sample_filter.h"
#include "platform/linux/system/output_file.h"

namespace minutemark {

// The most sample bytes a WAV can count (its sizes are 32 bits): about
// 12 hours at 48 kHz, 3 at 192 kHz.
constexpr std::uint32_t kWavMaxDataBytes = 0xFFFFFFFFu - 36u - 1u;

class WavOutput final : public PortOutput {
 public:
  // Opens `path`, leaving a file that is there as it was until Begin. Sample
  // 0 is the program clock's reading `origin_micros`. A failure is thrown as
  // SystemError: the file, the reason, what to do. `filter`, if any, changes
  // the samples before they are written; it must outlive the output.
  // `max_data_bytes` is lowered only by tests.
  WavOutput(const std::string& path, const CarrierFormat& format, std::int64_t origin_micros,
            SampleFilter* filter = nullptr, std::uint32_t max_data_bytes = kWavMaxDataBytes,
            SystemCalls& calls = RealSystemCalls());
  // Renders a last second after the last write, then closes the file.
  ~WavOutput() override;
  WavOutput(const WavOutput&) = delete;
  WavOutput& operator=(const WavOutput&) = delete;

  // Renders the carrier up to the edge at `micros` (the level of `value`,
  // see CarrierLevelOf). The file
  // is a complete WAV after every call. A clock that went back puts the edge
  // right after the last one, since the file cannot go back. When the disk
  // is full, or the file holds all that a WAV can count, the file is cut back
  // to the samples its header counts and the error thrown: a WAV stays whole.
  void Write(std::uint16_t address, std::uint8_t value, std::int64_t micros) override;
  // Keys the second from `micros` on, placed as an edge is.
  void PhaseSecond(bool bit, std::int64_t micros) override;
  // Empties the file and writes the header (the first Write does it too).
  void Begin() override;

 private:
  std::int64_t SampleOf(std::int64_t micros) const;
  // The sample of an edge at `micros`, never before the last one.
  std::int64_t PlaceEdge(std::int64_t micros);
  void RenderUntil(std::int64_t sample);  // exclusive
  void Append(const std::vector<std::int16_t>& samples);
  void WriteSizes();
  void Fail();  // no more rendering; the header as it stands

  std::string path_;
  OutputFile file_;
  CarrierSignal signal_;
  SampleFilter* filter_;
  std::int64_t origin_;
  std::int64_t shift_ = 0;      // samples added after the clock went back
  std::int64_t last_edge_ = 0;  // sample of the last write
  std::uint32_t data_bytes_ = 0;
  std::uint32_t max_data_bytes_;
  bool failed_ = false;  // a write failed: nothing more is rendered
};

}  // namespace minutemark
