/*
 * Checks the small numeric building blocks of the physics code, from vector rounding and rigid
 * transforms to matrix solves and a growable stack. Most tests feed a value through an operation
 * and its inverse, or compare it with a figure that can be worked out by hand. Exact comparison is
 * used where the result must be exact, and a tolerance where trigonometry or division rounds. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "physics/GrowableStack.h"
#include "physics/Mat33.h"
#include "physics/Math.h"
#include "physics/Transform.h"
#include "physics/Vec2.h"

namespace physics {
namespace {

TEST(PhysicsMath, RoundIsTheIdentityAndDistancesqRoundsToSixDecimals) {
  const Vector2 v(0.123456789f, -7.000001f);
  const Vector2 r = Math::Round(v, 4);
  // Comparing bit patterns is stricter than comparing floats: even a change in the last bit, or in
  // the sign of a zero, would fail.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r.x), std::bit_cast<std::uint32_t>(v.x));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r.y), std::bit_cast<std::uint32_t>(v.y));
  EXPECT_EQ(Math::Distancesq({0, 0}, {1, 1}), 2.0f);
  // 0.0000125 squared is 1.5625e-10: below the sixth decimal, so 0.
  EXPECT_EQ(Math::Distancesq({0, 0}, {0.0000125f, 0}), 0.0f);
  EXPECT_EQ(Math::Distancesq({0, 0}, {0.005f, 0}), 0.000025f);
}

TEST(PhysicsMath, TransformAngleRoundTrips) {
  Transform xf;
  xf.Set({1, 2}, 0.0f);
  EXPECT_EQ(xf.q, Matrix3x2::Identity());
  // The list stays just inside half a turn either way. A rotation matrix cannot tell angles a full
  // turn apart, so a larger angle could not be recovered.
  for (float angle : {-3.1415926f, -1.0f, -0.25f, 0.5f, 1.5707964f, 3.0f, 3.1415925f}) {
    xf.Set({0, 0}, angle);
    EXPECT_NEAR(xf.GetAngle(), angle, 1e-6f) << angle;
  }
  EXPECT_EQ(Transform({1, 2}, Matrix3x2::Identity()).ToString(), "p:[1,2],q:[1,0,0,1,0,0]");
}

TEST(PhysicsMath, FrameProductsInvertEachOther) {
  Transform xf;
  xf.Set({3, -2}, 0.7f);
  const Vector2 p(1.5f, 4.0f);
  const Vector2 back = Math::MulT(xf, Math::Mul(xf, p));
  EXPECT_NEAR(back.x, p.x, 1e-5f);
  EXPECT_NEAR(back.y, p.y, 1e-5f);
  // A quarter turn maps x onto y.
  xf.Set({0, 0}, 1.5707964f);
  const Vector2 y = Math::Mul(xf.q, Vector2(1, 0));
  EXPECT_NEAR(y.x, 0.0f, 1e-6f);
  EXPECT_NEAR(y.y, 1.0f, 1e-6f);
}

// Both angles move by the same number of whole turns, taken from a0, so their difference survives.
// For a0 = 7 the floor of 7 / 6.283 is 1 and one turn is subtracted; for -0.5 the floor is -1 and
// one is added, where truncation would leave the angle negative.
TEST(PhysicsMath, SweepNormalizeUsesFloor) {
  Sweep sweep;
  sweep.a0 = 7.0f;
  sweep.a = 8.0f;
  sweep.Normalize();
  EXPECT_FLOAT_EQ(sweep.a0, 7.0f - 6.2831855f);
  EXPECT_FLOAT_EQ(sweep.a, 8.0f - 6.2831855f);
  sweep.a0 = -0.5f;
  sweep.a = 0.0f;
  sweep.Normalize();
  EXPECT_FLOAT_EQ(sweep.a0, -0.5f + 6.2831855f);
  EXPECT_FLOAT_EQ(sweep.a, 6.2831855f);
}

TEST(PhysicsMath, SweepTransformAndAdvance) {
  Sweep sweep;
  sweep.localCenter = {1, 0};
  sweep.c0 = {0, 0};
  sweep.c = {2, 0};
  sweep.a0 = 0.0f;
  sweep.a = 0.0f;
  Transform xf;
  sweep.GetTransform(xf, 0.5f);
  EXPECT_EQ(xf.p, Vector2(0, 0));  // centre (1, 0) minus the local centre
  sweep.Advance(0.5f);
  EXPECT_EQ(sweep.c0, Vector2(1, 0));
  EXPECT_EQ(sweep.alpha0, 0.5f);
}

TEST(PhysicsMath, Vec2NormalizeLeavesZeroAlone) {
  Vec2 zero(0, 0);
  EXPECT_EQ(zero.Normalize(), 0.0f);
  EXPECT_EQ(zero, Vec2(0, 0));
  Vec2 v(3, 4);
  EXPECT_EQ(v.Normalize(), 5.0f);
  EXPECT_FLOAT_EQ(v.X, 0.6f);
  EXPECT_FLOAT_EQ(v.Y, 0.8f);
}

TEST(PhysicsMath, GrowableStackMovesToTheHeapKeepingOrder) {
  std::array<int, 256> buffer{};
  GrowableStack<int> stack(buffer);
  // The first 256 values fill the caller's buffer; the 257th forces the move and doubles the
  // capacity.
  for (int i = 0; i < 257; ++i) stack.Push(i);
  EXPECT_TRUE(stack.WasReallocated());
  EXPECT_EQ(stack.Capacity(), 512);
  for (int i = 256; i >= 0; --i) EXPECT_EQ(stack.Pop(), i);
}

TEST(PhysicsMath, Mat33Helpers) {
  // The vectors are columns: the upper block maps (1, 1) to (1 + 2, 0 + 1) = (3, 1), and Solve22
  // must undo that.
  Mat33 m(Vec3(1, 0, 0), Vec3(2, 1, 0), Vec3(0, 0, 1));
  const Vector2 r = Math::Mul22(m, Vector2(1, 1));
  EXPECT_EQ(r, Vector2(3, 1));
  const Vector2 x = m.Solve22(Vector2(3, 1));
  EXPECT_FLOAT_EQ(x.x, 1.0f);
  EXPECT_FLOAT_EQ(x.y, 1.0f);
  const Vec3 y = Mat33(Vec3(2, 0, 0), Vec3(0, 4, 0), Vec3(0, 0, 8)).Solve33(Vec3(2, 4, 8));
  EXPECT_FLOAT_EQ(y.x, 1.0f);
  EXPECT_FLOAT_EQ(y.y, 1.0f);
  EXPECT_FLOAT_EQ(y.z, 1.0f);
}

TEST(PhysicsMath, BitHelpers) {
  EXPECT_EQ(Math::NextPowerOfTwo(5u), 8u);
  // The result is strictly greater than the argument, so a power of two moves on to the next one.
  EXPECT_EQ(Math::NextPowerOfTwo(8u), 16u);
  EXPECT_TRUE(Math::IsPowerOfTwo(64u));
  EXPECT_FALSE(Math::IsPowerOfTwo(0u));
  EXPECT_FALSE(Math::IsPowerOfTwo(6u));
  EXPECT_NEAR(Math::InvSqrt(4.0f), 0.5f, 0.002f);
}

}  // namespace
}  // namespace physics
