// The engine's epsilon is the smallest denormal and its results are pinned bit
// for bit: a build that flushes denormals or fuses multiply-adds must fail here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/Math.h"
#include "physics/Matrix3x2.h"
#include "physics/Settings.h"

namespace physics {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(FloatEnvironment, EpsilonIsTheSmallestDenormalAndSurvivesArithmetic) {
  EXPECT_EQ(Bits(Settings::FltEpsilon), 1u);
  volatile float epsilon = Settings::FltEpsilon;
  EXPECT_GT(epsilon, 0.0f);
  EXPECT_EQ(Bits(epsilon * 2.0f), 2u);
  EXPECT_EQ(Bits(epsilon * 10.0f), 0xAu);
}

TEST(FloatEnvironment, LibraryKeepsDenormalDifferences) {
  // d = v - p is a denormal; flushing it to zero would lose the whole offset.
  const Transform identity;
  Transform shifted = identity;
  shifted.p = Vector2(Settings::FltEpsilon, 0.0f);
  const Vector2 local = Math::MulT(shifted, Vector2(3.0f * Settings::FltEpsilon, 0.0f));
  EXPECT_EQ(Bits(local.x), 2u);
}

TEST(FloatEnvironment, ProductsAreRoundedBeforeTheyAreAdded) {
  // (1 + 2^-12)^2 - (1 + 2^-11) is 0 with a rounded product and 2^-24 fused.
  const float a = 1.0f + std::ldexp(1.0f, -12);
  const float c = 1.0f + std::ldexp(1.0f, -11);
  volatile float va = a;
  volatile float vc = c;
  EXPECT_EQ(va * va - vc, 0.0f);

  Matrix3x2 m;
  m.M11 = a;
  m.M22 = a;
  m.M21 = c;
  m.M12 = 1.0f;
  Matrix3x2 inverse;
  Matrex::Invert(m, inverse);
  EXPECT_TRUE(std::isinf(inverse.M11)) << "determinant was fused: " << inverse.M11;
}

}  // namespace
}  // namespace physics
