// The engine's one random generator, for what only the view chooses (spreads,
// jitter): apart from every battle's seeded generator, so that drawing here
// never changes a battle. A xorshift128 generator seeded by InitState.
// Process-wide; main thread only.
#pragma once

#include <cstdint>

namespace platform::engine {

class Random {
 public:
  // Restarts the sequence from the seed; the same seed gives the same draws.
  static void InitState(std::int32_t seed);
  // A float in [0, 1], both ends included.
  static float value();
  // A float in [min, max] (either order).
  static float Range(float min, float max);
  // An integer in [min, max); min when that is empty.
  static std::int32_t Range(std::int32_t min, std::int32_t max);

 private:
  static std::uint32_t Next();
  static inline std::uint32_t s_state[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace platform::engine
