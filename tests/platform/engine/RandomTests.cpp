// The engine's own generator: the same seed gives the same draws, ranges hold.
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::engine {
namespace {

TEST(EngineRandom, ASeedGivesItsSequenceAndDrawsStayInRange) {
  Random::InitState(42);
  std::vector<float> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::value());
  Random::InitState(42);
  // Compared exactly and not within a tolerance, because a repeated seed must reproduce the same
  // floats.
  for (float v : first) EXPECT_EQ(Random::value(), v);
  Random::InitState(43);
  EXPECT_NE(Random::value(), first[0]);
  for (int i = 0; i < 1000; ++i) {
    const float v = Random::value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    const float r = Random::Range(-0.1f, 0.1f);
    EXPECT_GE(r, -0.1f);
    EXPECT_LE(r, 0.1f);
    // The integer range leaves out its upper end, so 3 to 6 draws 3, 4 or 5; the float range may
    // reach both ends.
    const int k = Random::Range(3, 6);
    EXPECT_GE(k, 3);
    EXPECT_LT(k, 6);
  }
  // An empty or reversed integer range answers its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
}  // namespace platform::engine
