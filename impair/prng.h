// The random source of the faults that need one (jitter, noise). The engine,
// std::mt19937_64, is fully specified by the standard, but its distributions
// are not, so the draws are made here: the same seed gives the same signal
// with any compiler and library.
#pragma once

#include <cstdint>
#include <random>

namespace minutemark {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [lo, hi], both included; lo <= hi.
  int UniformInt(int lo, int hi);
  // Uniform in [0, 1), 53 bits.
  double Uniform();
  // Normal with mean 0 and deviation 1 (Box-Muller, both values of a pair used).
  double Gaussian();

 private:
  std::mt19937_64 engine_;
  bool has_spare_ = false;
  double spare_ = 0;
};

// Each fault draws from a stream of its own, so that adding a fault to the
// command line leaves the draws of the others as they were: the run's seed
// mixed with the fault's place among them (SplitMix64's finaliser).
std::uint64_t StreamSeed(std::uint64_t seed, int index);

}  // namespace minutemark
