// The battle's seeded generator: Knuth's subtractive method over 55 lagged
// 31-bit values, fully determined by the seed and the sequence of draws, in
// integer arithmetic apart from one scaling to double, so it draws the same on
// every device. The world owns one; every battle draw comes from it. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>

namespace GameLogic {

class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(std::int32_t seed);

  // The next double in [0, 1).
  double NextDouble();
  // The next integer in [minValue, maxValue); minValue when both are equal.
  // Requires minValue <= maxValue.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);

 private:
  std::int32_t InternalSample();
  double SampleForLargeRange();

  std::array<std::int32_t, 56> m_seedArray{};
  std::int32_t m_inext = 0;
  std::int32_t m_inextp = 21;
};

}  // namespace GameLogic
