// Four floats side by side, worked on lane by lane in one instruction: for the
// tests that ask the same question of four agents or boxes at once. Each lane
// gets exactly the float operation written, so a four-lane test answers as its
// four one-lane forms would.
#pragma once

#include <cmath>

namespace fw {

using FloatLanes = float __attribute__((vector_size(16)));
// What a comparison of two FloatLanes gives: all ones in a lane that holds.
using LaneMask = int __attribute__((vector_size(16)));

inline FloatLanes BroadcastLane(float value) { return FloatLanes{value, value, value, value}; }

// Each lane's square root, correctly rounded as std::sqrt's.
inline FloatLanes SqrtLanes(FloatLanes value) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(value);
#else
  return FloatLanes{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}

// The least of four lanes, none of them NaN (the lane it comes from is not
// said: of two zeros either sign may come).
inline float LeastLane(FloatLanes value) {
  const FloatLanes swapped = __builtin_shuffle(value, LaneMask{2, 3, 0, 1});
  const FloatLanes pairs = value < swapped ? value : swapped;
  const FloatLanes turned = __builtin_shuffle(pairs, LaneMask{1, 0, 3, 2});
  const FloatLanes least = pairs < turned ? pairs : turned;
  return least[0];
}

// Bit i set when lane i of a comparison holds.
inline unsigned LaneBits(LaneMask holds) {
#if defined(__SSE__)
  // A lane that holds is all ones: its sign bit is its bit.
  return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<FloatLanes>(holds)));
#else
  return (holds[0] & 1u) | (holds[1] & 2u) | (holds[2] & 4u) | (holds[3] & 8u);
#endif
}

}  // namespace fw
