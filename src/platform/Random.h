#pragma once
// The one seeded source of randomness of the whole game. The game draws from
// it only in the order its rules say, so a run with the same seed and inputs
// replays exactly.

#include <cstdint>

namespace Random {
void Seed(uint64_t seed);
/// Uniform real in [0, 1).
float Value();
/// Uniform real in [min, max] (as engines' Range for floats).
float Range(float min, float max);
}  // namespace Random
