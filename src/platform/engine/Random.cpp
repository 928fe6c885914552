#include "platform/engine/Random.h"

namespace platform::engine {

void Random::InitState(std::int32_t seed) {
  // Each word from the previous one by a multiplicative step, so that nearby
  // seeds give unrelated sequences; never all zero.
  std::uint32_t x = static_cast<std::uint32_t>(seed);
  for (std::uint32_t i = 0; i < 4; ++i) {
    x = 1812433253u * (x ^ (x >> 30)) + i + 1u;
    s_state[i] = x;
  }
  if ((s_state[0] | s_state[1] | s_state[2] | s_state[3]) == 0) s_state[0] = 1;
}

std::uint32_t Random::Next() {
  std::uint32_t t = s_state[0] ^ (s_state[0] << 11);
  s_state[0] = s_state[1];
  s_state[1] = s_state[2];
  s_state[2] = s_state[3];
  s_state[3] = s_state[3] ^ (s_state[3] >> 19) ^ t ^ (t >> 8);
  return s_state[3];
}

float Random::value() {
  // 23 bits over 2^23 - 1: both ends reachable, every value a float exactly.
  return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Next() % span));
}

}  // namespace platform::engine
