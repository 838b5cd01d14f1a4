#include "impair/prng.h"

#include <cmath>
#include <numbers>

namespace minutemark {

int Prng::UniformInt(int lo, int hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Draws above the last whole multiple of span are thrown back, so every
  // value is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do draw = engine_();
  while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

double Prng::Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

double Prng::Gaussian() {
  if (has_spare_) {
    has_spare_ = false;
    return spare_;
  }
  const double u = 1.0 - Uniform();  // (0, 1]: the logarithm stays finite
  const double v = Uniform();
  const double radius = std::sqrt(-2.0 * std::log(u));
  spare_ = radius * std::sin(2.0 * std::numbers::pi * v);
  has_spare_ = true;
  return radius * std::cos(2.0 * std::numbers::pi * v);
}

std::uint64_t StreamSeed(std::uint64_t seed, int index) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace minutemark
