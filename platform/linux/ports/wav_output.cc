#include "platform/linux/ports/wav_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::int64_t kChunkSamples = 1 << 16;

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A canonical 44-byte header of a mono 16-bit PCM file with `data_bytes`.
std::vector<unsigned char> Header(int rate, std::uint32_t data_bytes) {
  std::vector<unsigned char> h(kHeaderBytes);
  std::memcpy(&h[0], "RIFF", 4);
  PutLittleEndian(&h[4], 36 + data_bytes, 4);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  PutLittleEndian(&h[16], 16, 4);  // the fmt chunk's size
  PutLittleEndian(&h[20], 1, 2);   // PCM
  PutLittleEndian(&h[22], 1, 2);   // channels
  PutLittleEndian(&h[24], static_cast<std::uint32_t>(rate), 4);
  PutLittleEndian(&h[28], static_cast<std::uint32_t>(rate) * 2, 4);  // bytes per second
  PutLittleEndian(&h[32], 2, 2);                                     // bytes per frame
  PutLittleEndian(&h[34], 16, 2);                                    // bits per sample
  std::memcpy(&h[36], "data", 4);
  PutLittleEndian(&h[40], data_bytes, 4);
  return h;
}

}  // namespace

WavOutput::WavOutput(const std::string& path, const CarrierFormat& format,
                     std::int64_t origin_micros, SampleFilter* filter, std::uint32_t max_data_bytes,
                     SystemCalls& calls)
    : path_(path),
      file_(path, "wav file", "name a file in a folder you can write to", 0, calls),
      signal_(format),
      filter_(filter),
      origin_(origin_micros),
      max_data_bytes_(max_data_bytes) {
  if (filter_) filter_->Anchor(0, origin_);
}

void WavOutput::Begin() {
  if (file_.begun()) return;
  file_.Begin();
  const auto header = Header(signal_.format().sample_rate, 0);
  if (const int error = WriteAll(file_.fd(), header.data(), header.size(), 0)) {
    failed_ = true;
    throw SystemError(error, "wav file " + path_, "name a file in a folder you can write to");
  }
}

WavOutput::~WavOutput() {
  try {
    if (!failed_ && file_.begun()) {
      RenderUntil(last_edge_ + signal_.format().sample_rate);
      WriteSizes();
    }
  } catch (const std::system_error&) {
    // Fail() has left the header counting what was written.
  }
}

std::int64_t WavOutput::SampleOf(std::int64_t micros) const {
  return SamplesOf(micros - origin_, signal_.format().sample_rate) + shift_;
}

void WavOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t micros) {
  const std::int64_t at = PlaceEdge(micros);
  // Samples before this edge's ramp are final; the ramp itself is rendered
  // with the next write or at close.
  RenderUntil(at - signal_.ramp_samples() / 2);
  signal_.SetLevel(at, CarrierLevelOf(value));
  last_edge_ = at;
  WriteSizes();
}

std::int64_t WavOutput::PlaceEdge(std::int64_t micros) {
  if (failed_) throw SystemError(EIO, "wav file " + path_);
  Begin();
  std::int64_t at = SampleOf(micros);
  if (at < last_edge_) {  // the clock went back (or started before the origin)
    shift_ += last_edge_ - at;
    at = last_edge_;
  }
  if (filter_) filter_->Anchor(at, micros);
  return at;
}

void WavOutput::PhaseSecond(bool bit, std::int64_t micros) {
  const std::int64_t at = PlaceEdge(micros);
  // Rendered with the next edge, as a level is.
  signal_.SetPhase(at, bit);
  last_edge_ = at;
}

void WavOutput::RenderUntil(std::int64_t sample) {
  std::vector<std::int16_t> chunk;
  while (signal_.next_sample() < sample) {
    chunk.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(kChunkSamples, sample - signal_.next_sample())));
    const std::int64_t first = signal_.next_sample();
    signal_.Render(chunk);
    if (filter_) filter_->Apply(chunk, first);
    Append(chunk);
  }
}

void WavOutput::Append(const std::vector<std::int16_t>& samples) {
  std::vector<unsigned char> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    PutLittleEndian(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
  }
  const std::size_t room = max_data_bytes_ - data_bytes_;
  const std::size_t size = std::min(bytes.size(), room);
  if (const int error = WriteAll(file_.fd(), bytes.data(), size,
                                 static_cast<off_t>(kHeaderBytes + data_bytes_))) {
    Fail();
    throw SystemError(error, "wav file " + path_);
  }
  data_bytes_ += static_cast<std::uint32_t>(size);
  if (size < bytes.size()) {
    Fail();
    const int rate = signal_.format().sample_rate;
    const std::int64_t minutes = data_bytes_ / 2 / rate / 60;
    throw SystemError(EFBIG, "wav file " + path_ + " is full", "it is whole up to there",
                      "a WAV holds 4 GiB, " + std::to_string(minutes / 60) + " h " +
                          std::to_string(minutes % 60) + " min at " + std::to_string(rate) + " Hz");
  }
}

void WavOutput::Fail() {
  failed_ = true;
  // A write that failed part way (a full disk) may have left bytes past those
  // counted: cut them off, then count the whole chunks written before.
  file_.fd().calls().Truncate(file_.fd().get(), static_cast<off_t>(kHeaderBytes + data_bytes_));
  try {
    WriteSizes();
  } catch (const std::system_error&) {
  }
}

void WavOutput::WriteSizes() {
  unsigned char sizes[4];
  PutLittleEndian(sizes, 36 + data_bytes_, 4);
  int error = WriteAll(file_.fd(), sizes, 4, 4);
  PutLittleEndian(sizes, data_bytes_, 4);
  if (error == 0) error = WriteAll(file_.fd(), sizes, 4, 40);
  if (error != 0) throw SystemError(error, "wav file " + path_);
}

}  // namespace minutemark
