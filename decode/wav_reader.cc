#include "decode/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "decode/envelope_track.h"

namespace minutemark::decode {
namespace {

std::uint32_t LittleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

struct Format {
  int tag = 0;  // 1 integer PCM, 3 IEEE float
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

Format FormatOf(const std::vector<unsigned char>& fmt) {
  if (fmt.size() < 16) throw UnreadableRecording("WAV format chunk too short");
  Format f;
  f.tag = static_cast<int>(LittleEndian(&fmt[0], 2));
  f.channels = static_cast<int>(LittleEndian(&fmt[2], 2));
  f.rate = static_cast<int>(LittleEndian(&fmt[4], 4));
  f.bits = static_cast<int>(LittleEndian(&fmt[14], 2));
  if (f.tag == 0xFFFE && fmt.size() >= 26) f.tag = static_cast<int>(LittleEndian(&fmt[24], 2));
  const bool integer = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floating = f.tag == 3 && (f.bits == 32 || f.bits == 64);
  if (!integer && !floating) {
    throw UnreadableRecording("WAV of format " + std::to_string(f.tag) + " with " +
                              std::to_string(f.bits) + " bits: only PCM and float samples");
  }
  if (f.channels < 1 || f.rate < 1000 || f.rate > 10'000'000) {
    throw UnreadableRecording("WAV of " + std::to_string(f.channels) + " channels at " +
                              std::to_string(f.rate) + " Hz");
  }
  return f;
}

// One sample in [-1, 1].
double SampleAt(const unsigned char* at, const Format& f) {
  switch (f.bits) {
    case 8:
      return (at[0] - 128) / 128.0;
    case 16:
      return static_cast<std::int16_t>(LittleEndian(at, 2)) / 32768.0;
    case 24:
      return static_cast<std::int32_t>(LittleEndian(at, 3) << 8) / 2147483648.0;
    case 32:
      if (f.tag == 3) {
        float value;
        std::uint32_t raw = LittleEndian(at, 4);
        std::memcpy(&value, &raw, 4);
        return value;
      }
      return static_cast<std::int32_t>(LittleEndian(at, 4)) / 2147483648.0;
    default: {  // 64-bit float
      std::uint64_t raw = LittleEndian(at, 4) | static_cast<std::uint64_t>(LittleEndian(at + 4, 4))
                                                    << 32;
      double value;
      std::memcpy(&value, &raw, 8);
      return value;
    }
  }
}

// The first sample of millisecond `block`: sample n lies in n * 1000 / rate,
// found so once a millisecond rather than by a division a sample.
std::int64_t FirstSampleOf(std::int64_t block, int rate) { return (block * rate + 999) / 1000; }

// Millisecond blocks of the first channel, and the zero crossings of the
// first two seconds for the carrier's frequency.
class BlockMaker {
 public:
  explicit BlockMaker(int rate) : rate_(rate) {}

  void Add(double x) {
    if (n_ >= next_block_at_) {
      Close(current_ + 1);
      next_block_at_ = FirstSampleOf(current_ + 1, rate_);
    }
    sum_ += x;
    squares_ += x * x;
    ++count_;
    if (current_ < kCountedBlocks && (x >= 0) != (last_ >= 0) && x >= 0) ++crossings_;
    last_ = x;
    ++n_;
  }

  std::vector<Block> Finish() {
    Close(current_ + 1);
    return std::move(blocks_);
  }

  // The frequency of the crossings in the blocks at full carrier.
  int CarrierHz() const {
    if (counted_.empty()) return 0;
    float top = 0;
    for (const auto& [ac, crossings] : counted_) top = std::max(top, ac);
    long long crossings = 0, blocks = 0;
    for (const auto& [ac, n] : counted_) {
      if (ac < top / 2) continue;
      crossings += n;
      ++blocks;
    }
    if (blocks == 0 || top < 1e-3) return 0;
    return static_cast<int>(std::lround(crossings * 1000.0 / blocks / 10) * 10);
  }

 private:
  static constexpr std::int64_t kCountedBlocks = 2000;

  void Close(std::int64_t next) {
    if (count_ > 0) {
      const double mean = sum_ / count_;
      const double ac = std::sqrt(std::max(0.0, squares_ / count_ - mean * mean));
      blocks_.push_back({static_cast<float>(mean), static_cast<float>(ac)});
      if (current_ < kCountedBlocks) counted_.push_back({static_cast<float>(ac), crossings_});
    }
    current_ = next;
    sum_ = squares_ = 0;
    count_ = 0;
    crossings_ = 0;
  }

  int rate_;
  std::int64_t n_ = 0;
  std::int64_t current_ = 0;
  std::int64_t next_block_at_ = FirstSampleOf(1, rate_);
  double sum_ = 0, squares_ = 0;
  int count_ = 0;
  int crossings_ = 0;
  double last_ = 0;
  std::vector<Block> blocks_;
  std::vector<std::pair<float, int>> counted_;
};

// EachSample, with `take` inlined: the decoder's own passes over hundreds
// of millions of samples.
template <typename Take>
std::int64_t Samples(std::istream& in, const WavSamples& wav, std::int64_t most, Take&& take) {
  const Format format{wav.format.tag, wav.format.channels, wav.format.rate, wav.format.bits};
  in.clear();
  in.seekg(wav.data_at);
  const int frame = format.channels * format.bits / 8;
  std::vector<unsigned char> chunk(static_cast<std::size_t>(frame) * 8192);
  std::uint64_t read = 0;
  std::int64_t frames = 0;
  while (read < wav.data_bytes && in && (most == 0 || frames < most)) {
    const std::uint64_t want = std::min<std::uint64_t>(chunk.size(), wav.data_bytes - read);
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(want));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    read += got;
    for (std::size_t at = 0; at + frame <= got && (most == 0 || frames < most); at += frame) {
      take(SampleAt(&chunk[at], format));
      ++frames;
    }
  }
  return frames;
}

}  // namespace

WavSamples ReadWavSamples(std::istream& in) {
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    throw UnreadableRecording("not a WAV file (no RIFF/WAVE header)");
  }
  Format format;
  bool have_format = false;
  std::uint32_t data_bytes = 0;
  for (;;) {
    unsigned char head[8];
    if (!in.read(reinterpret_cast<char*>(head), 8)) throw UnreadableRecording("WAV has no data");
    const std::uint32_t size = LittleEndian(head + 4, 4);
    if (std::memcmp(head, "data", 4) == 0) {
      data_bytes = size;
      break;
    }
    std::vector<unsigned char> body(std::min<std::uint32_t>(size, 1 << 16));
    in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size()));
    in.ignore(static_cast<std::streamsize>(size - body.size() + (size & 1)));
    if (!in) throw UnreadableRecording("WAV chunk cut short");
    if (std::memcmp(head, "fmt ", 4) == 0) {
      format = FormatOf(body);
      have_format = true;
    }
  }
  if (!have_format) throw UnreadableRecording("WAV has no format chunk before its data");

  WavSamples wav;
  wav.rate = format.rate;
  wav.channels = format.channels;
  wav.bits = format.bits;
  wav.data_at = static_cast<std::int64_t>(in.tellg());
  // A recorder that was stopped hard leaves the sizes at 0 or at the most:
  // the data then runs to the end of the file.
  wav.data_bytes = data_bytes == 0 || data_bytes == 0xFFFFFFFF
                       ? std::numeric_limits<std::uint64_t>::max()
                       : data_bytes;
  wav.format = {format.tag, format.channels, format.rate, format.bits};
  BlockMaker blocks(format.rate);
  const std::int64_t frames = Samples(in, wav, 0, [&](double x) { blocks.Add(x); });
  wav.seconds = static_cast<double>(frames) / format.rate;
  wav.carrier_hz = blocks.CarrierHz();
  wav.blocks = blocks.Finish();
  return wav;
}

std::int64_t EachSample(std::istream& in, const WavSamples& wav, std::int64_t most,
                        const std::function<void(double)>& take) {
  return Samples(in, wav, most, take);
}

namespace {

// The carrier in each millisecond, through a filter about 1 kHz wide at
// `hz` (the samples correlated with the carrier's cosine and sine): its
// magnitude is the amplitude, its angle the phase against a carrier of
// exactly `hz` from the first sample. Noise outside it, which a receiver's
// narrow filter leaves out too, no longer lifts the reduced level. The first
// `most` frames only (0: all).
std::vector<std::complex<float>> NarrowCarrier(std::istream& in, const WavSamples& wav, double hz,
                                               std::int64_t most) {
  std::vector<std::complex<float>> out;
  const double step = 2 * 3.14159265358979323846 * hz / wav.rate;
  const std::complex<double> turn = std::polar(1.0, -step);
  double re = 1, im = 0, sum_re = 0, sum_im = 0;  // the carrier's phasor, and the sum
  int count = 0;
  std::int64_t n = 0, block = 0, next_block_at = FirstSampleOf(1, wav.rate);
  auto close = [&] {
    if (count > 0) {
      const double scale = std::sqrt(2.0) / count;
      out.push_back({static_cast<float>(sum_re * scale), static_cast<float>(sum_im * scale)});
    }
    sum_re = sum_im = 0;
    count = 0;
    // Set afresh each block, so that rounding does not pile up.
    const double angle = -std::fmod(step * static_cast<double>(n), 2 * 3.14159265358979323846);
    re = std::cos(angle);
    im = std::sin(angle);
  };
  Samples(in, wav, most, [&](double x) {
    if (n >= next_block_at) {
      close();
      next_block_at = FirstSampleOf(++block + 1, wav.rate);
    }
    // By hand: the library's complex product checks each result for NaN.
    sum_re += x * re;
    sum_im += x * im;
    const double next_re = re * turn.real() - im * turn.imag();
    im = re * turn.imag() + im * turn.real();
    re = next_re;
    ++count;
    ++n;
  });
  close();
  return out;
}

// The carrier, of the codes' own and the square waves' fundamentals and
// the one the zero crossings suggest, that holds the most of the signal.
double CarrierOf(std::istream& in, const WavSamples& wav) {
  const double candidates[] = {
      static_cast<double>(wav.carrier_hz), 77500, 60000, 40000, 15500, 20000, 40000.0 / 3};
  double best = 0, best_power = -1;
  for (double hz : candidates) {
    if (hz < 1000 || hz > wav.rate / 2.0 - 1000) continue;
    double power = 0;
    for (std::complex<float> a : NarrowCarrier(in, wav, hz, wav.rate * 5LL)) power += std::norm(a);
    if (power > best_power) best = hz, best_power = power;
  }
  return best;
}

}  // namespace

LevelTrack ReadWav(std::istream& in) {
  WavSamples wav = ReadWavSamples(in);
  Envelope envelope = EnvelopeOf(std::move(wav.blocks));
  std::vector<std::complex<float>> carrier;
  double mixed_hz = 0;
  if (!envelope.baseband) {
    const double hz = CarrierOf(in, wav);
    if (hz > 0) {
      std::vector<float>().swap(envelope.level);
      carrier = NarrowCarrier(in, wav, hz, 0);
      mixed_hz = hz;
      envelope.level.reserve(carrier.size());
      for (std::complex<float> c : carrier) envelope.level.push_back(std::abs(c));
      wav.carrier_hz = static_cast<int>(std::lround(hz));
    }
  }
  LevelTrack track = EnvelopeTrack(envelope);
  track.carrier = std::move(carrier);
  track.carrier_mixed_hz = mixed_hz;
  track.end_micros = static_cast<std::int64_t>(wav.seconds * 1e6);
  char line[200];
  if (envelope.baseband) {
    track.polarity_known = false;
    std::snprintf(line, sizeof line, "WAV, %d Hz, %d channel(s), %d bits, %.1f s, baseband",
                  wav.rate, wav.channels, wav.bits, wav.seconds);
  } else {
    track.carrier_hz = wav.carrier_hz;
    char contrast[40] = "reduced to nothing";
    if (envelope.contrast > 0) {
      std::snprintf(contrast, sizeof contrast, "full to reduced %.2f : 1", envelope.contrast);
    }
    std::snprintf(line, sizeof line,
                  "WAV, %d Hz, %d channel(s), %d bits, %.1f s, carrier about %d Hz, %s", wav.rate,
                  wav.channels, wav.bits, wav.seconds, wav.carrier_hz, contrast);
  }
  track.description = line;
  return track;
}

}  // namespace minutemark::decode
