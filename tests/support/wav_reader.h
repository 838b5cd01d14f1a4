// Reads a mono 16-bit WAV as the sound outputs write it: checks the header
// against the file and streams the samples through an envelope detector.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/carrier_envelope.h"

namespace minutemark::testing {

// The loop starts at the highest byte and shifts it up, so the byte at the lowest address ends
// lowest on any host. The bytes 44 AC 00 00 (hex) give 0x0000AC44, which is 44100. More than four
// bytes would push the first ones out of the 32-bit value.
inline std::uint32_t LittleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

struct WavFile {
  std::string problem;  // empty when the header is right
  int rate = 0;
  std::uint32_t data_bytes = 0;
  int first_second_cycles = 0;  // rising zero crossings in the first second: its frequency
  // Built for a rate of 1000 only so that the struct can exist before the header is read; ReadWav
  // replaces it once the real rate is known. With a problem set it has been fed nothing.
  EnvelopeDetector detector{1000};
};

inline WavFile ReadWav(const std::string& path) {
  WavFile wav;
  std::ifstream in(path, std::ios::binary);
  unsigned char h[44];
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto text = [&](int at, int size) { return std::string(reinterpret_cast<char*>(h + at), size); };
  if (!in.good()) {
    wav.problem = "no header";
    return wav;
  }
  wav.rate = static_cast<int>(LittleEndian(h + 24, 4));
  wav.data_bytes = LittleEndian(h + 40, 4);
  std::error_code error;
  // With the error_code overload a failure does not throw: it returns the largest uintmax_t, which
  // then fails the size comparison below.
  const auto size = std::filesystem::file_size(path, error);
  // The layout is checked first, because the later offsets only mean what they should when the
  // format chunk is 16 bytes long and the data chunk follows it at 36.
  if (text(0, 4) != "RIFF" || text(8, 8) != "WAVEfmt " || text(36, 4) != "data" ||
      LittleEndian(h + 16, 4) != 16) {
    wav.problem = "not a canonical WAV header";
  } else if (LittleEndian(h + 20, 2) != 1 || LittleEndian(h + 22, 2) != 1 ||
             LittleEndian(h + 34, 2) != 16 || LittleEndian(h + 32, 2) != 2 ||
             LittleEndian(h + 28, 4) != 2u * wav.rate || wav.rate < 1000) {
    wav.problem = "not mono 16-bit PCM";
  } else if (LittleEndian(h + 4, 4) != 36 + wav.data_bytes ||
             size != 44 + std::uintmax_t{wav.data_bytes}) {  // no wrap at 4 GiB
    wav.problem = "sizes do not match the file";
  }
  if (!wav.problem.empty()) return wav;

  wav.detector = EnvelopeDetector(wav.rate);
  std::vector<std::int16_t> chunk(1 << 16);
  std::vector<unsigned char> bytes(chunk.size() * 2);
  std::int64_t read = 0;
  std::int16_t last = 0;
  // The last read usually comes up short and sets the stream's fail state, but gcount still tells
  // what arrived, so that part is processed before the loop ends.
  while (in) {
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::size_t samples = static_cast<std::size_t>(in.gcount()) / 2;
    for (std::size_t i = 0; i < samples; ++i) {
      chunk[i] = static_cast<std::int16_t>(LittleEndian(&bytes[2 * i], 2));
      // The count in `read` goes up for every sample because it stands first in the condition.
      // `last` outlives the chunk, so a crossing between two chunks counts too. The samples -5, 0,
      // 3 make one crossing, at the 0.
      if (read++ < wav.rate && last < 0 && chunk[i] >= 0) ++wav.first_second_cycles;
      last = chunk[i];
    }
    wav.detector.Feed(std::span(chunk.data(), samples));
  }
  return wav;
}

// `count` samples of the file from sample `first` on (fewer at its end).
inline std::vector<std::int16_t> WavSamples(const std::string& path, std::int64_t first,
                                            std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  // Samples follow the 44-byte header at two bytes each: sample 1000 begins at byte 2044.
  in.seekg(44 + 2 * first);
  std::vector<unsigned char> bytes(2 * count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::vector<std::int16_t> samples(static_cast<std::size_t>(in.gcount()) / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(LittleEndian(&bytes[2 * i], 2));
  }
  return samples;
}

}  // namespace minutemark::testing
