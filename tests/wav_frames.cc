// wav_frames [--pulses] FILE: the DCF77 minutes a WAV of the sound output
// carries, read back through an envelope detector, one line per minute, and
// how closely the pulses keep to whole seconds; with --pulses, each pulse's
// start and width in microseconds and its bit instead. For the end-to-end
// test and for looking at a file by hand. Exit status 1 when the file is not
// valid, or without --pulses when it carries no whole minute.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/frame_decode.h"
#include "wav_reader.h"

namespace {

using namespace minutemark;

struct Pulse {
  double start, width;  // micros
};

std::vector<Pulse> PulsesOf(const std::vector<testing::CarrierEdge>& edges) {
  std::vector<Pulse> pulses;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!edges[i].rising && edges[i + 1].rising) {
      pulses.push_back({edges[i].micros, edges[i + 1].micros - edges[i].micros});
    }
  }
  return pulses;
}

// 59 pulses about a second apart, from a first one after the minute mark's
// gap (or the first of the file: the program starts at second 00).
bool MinuteAt(const std::vector<Pulse>& pulses, std::size_t first, MinuteFrame& frame,
              double& worst) {
  if (first + 59 > pulses.size()) return false;
  for (int i = 0; i < 59; ++i) {
    const Pulse& p = pulses[first + i];
    const double off = p.start - pulses[first].start - i * 1e6;
    if (std::abs(off) > 50'000) return false;
    worst = std::max(worst, std::abs(off));
    frame[i] = p.width > 150'000 ? 1 : 0;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool list = argc == 3 && std::string(argv[1]) == "--pulses";
  if (argc != 2 && !list) {
    std::fprintf(stderr, "usage: wav_frames [--pulses] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  const testing::WavFile wav = testing::ReadWav(path);
  if (!wav.problem.empty()) {
    std::fprintf(stderr, "wav_frames: %s: %s\n", path, wav.problem.c_str());
    return 1;
  }
  const auto edges = wav.detector.Edges();
  if (list) {
    for (const Pulse& p : PulsesOf(edges)) {
      std::printf("%.0f %.0f %d\n", p.start, p.width, p.width > 150'000 ? 1 : 0);
    }
    return 0;
  }
  std::printf("%d Hz, %.1f s, %zu edges, full to reduced carrier %.2f : 1\n", wav.rate,
              wav.data_bytes / 2.0 / wav.rate, edges.size(),
              wav.detector.High() / wav.detector.Low());
  const auto pulses = PulsesOf(edges);
  int minutes = 0;
  double worst = 0;
  for (std::size_t i = 0; i < pulses.size(); ++i) {
    if (i > 0 && pulses[i].start - pulses[i - 1].start < 1.5e6) continue;
    MinuteFrame frame{};
    if (!MinuteAt(pulses, i, frame, worst)) continue;
    const DecodedFrame d = Decode(frame);
    std::printf("%02d:%02d %02d.%02d.%02d weekday %d parity %s\n", d.hour, d.minute, d.day, d.month,
                d.year, d.weekday, d.parities_ok ? "ok" : "bad");
    minutes += d.parities_ok;
  }
  std::printf("pulse starts within %.0f us of whole seconds from each minute's first\n", worst);
  return minutes > 0 ? 0 : 1;
}
