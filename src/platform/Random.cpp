#include "platform/Random.h"

// splitmix64 seeds a xoshiro128** generator; both are tiny, fast and fixed,
// so a seed replays the same game on every machine.
namespace {
uint32_t s[4];

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

uint32_t Next() {
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

struct DefaultSeed {
  DefaultSeed() { Random::Seed(1); }
} defaultSeed;
}  // namespace

namespace Random {
void Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s[0] = uint32_t(a);
  s[1] = uint32_t(a >> 32);
  s[2] = uint32_t(b);
  s[3] = uint32_t(b >> 32);
}

float Value() {
  // 24 random bits: every float in [0, 1) on a 2^-24 grid, never 1.
  return float(Next() >> 8) * (1.0f / 16777216.0f);
}

float Range(float min, float max) { return min + (max - min) * Value(); }
}  // namespace Random
