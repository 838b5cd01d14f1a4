// Reads a WAV recording as a level track: the program's own files (a
// carrier at 77.5, 60 or 40 kHz, or the square wave of a sub-harmonic at
// 48 kHz) and a receiver's demodulated output line recorded by a sound card
// (baseband, either way up). The samples become an envelope of one value a
// millisecond, which EnvelopeTrack turns into changes; a carrier's is taken
// through a filter about 1 kHz wide at the carrier, as a receiver would.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "decode/level_track.h"

namespace minutemark::decode {

// One millisecond of the first channel.
struct Block {
  float mean;  // the baseband level
  float ac;    // root mean square about the mean: the carrier's amplitude
};

struct WavSamples {
  struct Format {
    int tag, channels, rate, bits;
  };
  Format format{};
  std::int64_t data_at = 0;      // where the samples begin in the stream
  std::uint64_t data_bytes = 0;  // how many bytes of them at most
  int rate = 0;
  int channels = 0;
  int bits = 0;
  double seconds = 0;
  int carrier_hz = 0;  // from the zero crossings; 0 when there is no carrier
  std::vector<Block> blocks;
};

// Throws UnreadableRecording when the data is no PCM WAV it can read.
WavSamples ReadWavSamples(std::istream& in);

// Hands each sample of the first channel of `in`, which ReadWavSamples
// read, to `take` (the first `most` only; 0: all); how many it handed.
std::int64_t EachSample(std::istream& in, const WavSamples& wav, std::int64_t most,
                        const std::function<void(double)>& take);

// The track of the samples: the carrier's amplitude where there is a
// carrier, the baseband level where the recording has none.
LevelTrack ReadWav(std::istream& in);

}  // namespace minutemark::decode
