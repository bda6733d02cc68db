// Rng.h: small seeded random generator; the same seed gives the same content on every machine.
#pragma once

#include <cstdint>

namespace content {

// splitmix64: the standard distributions differ between library vendors, so
// everything random in the content goes through this one.
class Rng {
 public:
  explicit Rng(uint64_t seed) : _state(seed) {}

  uint64_t next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // uniform in [0, 1)
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // uniform in [-1, 1)
  float bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }
  // integer in [lo, hi]
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool chance(double p) { return uniform() < p; }

 private:
  uint64_t _state;
};

}  // namespace content
