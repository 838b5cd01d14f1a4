// receiver_wav TRACE.vcd OUT.wav [inverted] [ac]: what a sound card records
// from a radio clock's receiver that hears the traced signal: its output
// line high while the carrier is reduced (low with `inverted`), the pulse's
// start 35 ms and its end 15 ms late and each edge up to 15 ms either way
// more (pulses 20 ms short and uneven, as cheap DCF77 modules give them),
// the edges rounded by the line's capacitance, a level that is never quite
// 0, hum and noise, on a card whose clock runs 200 ppm fast, in stereo at
// 44.1 kHz; with `ac`, through the card's input capacitor (a high-pass at
// 10 Hz), so each step decays within tens of milliseconds. For the
// decoder's end-to-end test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/vcd_levels.h"

namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: receiver_wav TRACE.vcd OUT.wav [inverted] [ac]\n");
    return 2;
  }
  using namespace minutemark::testing;
  const TracedRun run = ReadTraceLevels(argv[1]);
  if (!run.problem.empty()) {
    std::fprintf(stderr, "receiver_wav: %s\n", run.problem.c_str());
    return 1;
  }
  bool inverted = false, coupled = false;
  for (int i = 3; i < argc; ++i) {
    inverted = inverted || std::string(argv[i]) == "inverted";
    coupled = coupled || std::string(argv[i]) == "ac";
  }
  // The line's edges in the trace's time: a pulse starts late, ends less late.
  struct Edge {
    double at;  // seconds
    bool pulse;
  };
  std::vector<Edge> edges;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wobble(-0.015, 0.015);
  for (const LevelChange& c : run.changes) {
    const bool pulse = c.level != TracedLevel::kFull;
    const double at = static_cast<double>(c.micros - run.origin_micros) / 1e6;
    edges.push_back({at + (pulse ? 0.035 : 0.015) + wobble(random), pulse});
  }
  const double end = edges.empty() ? 1 : edges.back().at + 1;
  constexpr int kRate = 44100;
  constexpr double kCardSpeed = 1.0002;  // the card's clock, against the trace's
  const auto frames = static_cast<std::uint32_t>(end * kRate / kCardSpeed);
  std::ofstream out(argv[2], std::ios::binary);
  out.write("RIFF", 4);
  Put(out, 36 + frames * 4, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 2, 2);
  Put(out, kRate, 4);
  Put(out, kRate * 4, 4);
  Put(out, 4, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, frames * 4, 4);
  std::normal_distribution<double> noise(0, 0.02);
  std::size_t next = 0;
  bool pulse = false;
  double line = 0, dc = 0;
  const double high_pass = 1 - std::exp(-2 * 3.14159265358979 * 10 / kRate);
  for (std::uint32_t n = 0; n < frames; ++n) {
    const double t = n * kCardSpeed / kRate;
    while (next < edges.size() && edges[next].at <= t) pulse = edges[next++].pulse;
    const double target = (pulse != inverted) ? 0.55 : 0.08;
    line += (target - line) * (1 - std::exp(-1.0 / (kRate * 0.002)));  // 2 ms
    const double hum = 0.01 * std::sin(2 * 3.14159265358979 * 50 * t);
    dc += (line - dc) * high_pass;
    const double left = std::clamp((coupled ? line - dc : line) + hum + noise(random), -1.0, 1.0);
    Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(left * 32767)), 2);
    Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(noise(random) * 32767)), 2);
  }
  return out ? 0 : 1;
}
