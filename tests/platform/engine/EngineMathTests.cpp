/*
 * Checks rotations and affine products against results worked out by hand. Rotations are compared
 * by what they do to a vector, or up to sign, since a quaternion and its negative turn alike and
 * several angle triples can mean one rotation. The affine product is held to a stricter rule: it
 * must match a plain scalar loop bit for bit, so a faster version may not reorder, fuse or add
 * terms.
 */
#include "platform/engine/EngineMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/engine/Transform.h"

namespace {

using platform::engine::Quaternion;
using platform::engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// For unit quaternions the dot product is the cosine of half the angle between them, and -1 means
// the same rotation with the sign flipped. The tolerance of 1e-5 lets through a difference of
// about half a degree.
bool SameRotation(Quaternion a, Quaternion b) { return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) < 1e-5f; }

TEST(Quaternion, SlerpInverseAngleAxisAndFromTo) {
  // The axis has length 2 on purpose: AngleAxis must normalise it, or the result would not be the
  // plain quarter turn of the next line.
  const Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3(0, 0, 2));
  EXPECT_TRUE(SameRotation(quarter, Quaternion::Euler(0, 0, 90)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), quarter, 0.5f), Quaternion::Euler(0, 0, 45)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), quarter, 2.0f), quarter)) << "t is clamped";
  // The shorter arc: -q is the same rotation as q.
  const Quaternion negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), negated, 0.5f), Quaternion::Euler(0, 0, 45)));
  EXPECT_TRUE(SameRotation(quarter * Quaternion::Inverse(quarter), Quaternion::identity()));
  // The target has length 3, but just its direction counts, so the turned vector keeps length 1.
  const Vector3 turned = Quaternion::FromToRotation(Vector3(1, 0, 0), Vector3(0, 3, 0)) * Vector3(1, 0, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  // Opposite vectors have a zero cross product and so give no axis to turn about. The function
  // must still choose one and return a half turn.
  const Vector3 back = Quaternion::FromToRotation(Vector3(0, 0, 1), Vector3(0, 0, -1)) * Vector3(0, 0, 1);
  EXPECT_NEAR(back.z, -1.0f, 1e-6f);
  // A zero vector has no direction, and both builders answer with the identity instead of dividing
  // by its length.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3(), Vector3(1, 0, 0)), Quaternion::identity());
  EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3()), Quaternion::identity());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Z first turns +X to +Y; X then turns +Y to +Z; Y then turns +Z to +X.
  const Quaternion q = Quaternion::Euler(90.0f, 90.0f, 90.0f);
  // In that order +X goes to +Y, to +Z and back to +X. Applied as X, Y, Z the same angles would
  // end at -Z, so this one vector tells the orders apart.
  ExpectNear(q * Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  const Vector3 cases[] = {{10.0f, 20.0f, 30.0f}, {-30.0f, 200.0f, -45.0f}, {0.0f, 359.0f, 0.0f}, {89.0f, 0.0f, 0.0f}};
  for (const Vector3& e : cases) {
    const Vector3 back = Quaternion::Euler(e).eulerAngles();
    EXPECT_GE(back.y, 0.0f);
    EXPECT_LT(back.y, 360.0f);
    const Quaternion again = Quaternion::Euler(back);
    // The angles themselves may differ from the input, for instance 315 in place of -45, so both
    // rotations are applied to a vector with three unequal parts and the results are compared.
    ExpectNear(again * Vector3(0.3f, -0.5f, 0.8f), Quaternion::Euler(e) * Vector3(0.3f, -0.5f, 0.8f));
  }
  ExpectNear(Quaternion::Euler(0.0f, -90.0f, 0.0f).eulerAngles(), Vector3(0.0f, 270.0f, 0.0f));
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
  // The last direction is parallel to the usual up vector, where up gives no sideways axis;
  // forward must still land on it. The third is not of unit length, hence the division by the
  // magnitude below.
  const Vector3 directions[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {3.0f, 4.0f, -2.0f}, {0.0f, 1.0f, 0.0f}};
  for (const Vector3& d : directions) {
    const Vector3 f = Quaternion::LookRotation(d) * Vector3(0.0f, 0.0f, 1.0f);
    ExpectNear(f, d * (1.0f / d.Magnitude()));
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3()), Quaternion::identity()) << "a zero forward gives the identity";
  const Quaternion yaw = Quaternion::LookRotation(Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(yaw * Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));  // up stays up
}

}  // namespace

namespace {

using platform::engine::Affine;

// The product as rows of scalar sums, the order views and battles were
// placed with: a0 * b0 + a1 * b1 + a2 * b2, then + a3 for the translation.
Affine ScalarProduct(const Affine& a, const Affine& b) {
  // Only three rows are stored; the fourth is taken as 0 0 0 1. That is why the translation of a
  // is added in column 3 alone: adding a zero in the other columns would turn a sum of -0 into +0.
  Affine r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      float v = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
      if (col == 3) v += a.m[row][3];
      r.m[row][col] = v;
    }
  }
  return r;
}

TEST(Affine, ProductKeepsEveryBitOfTheScalarSums) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const Affine turned = Affine::TRS({0.1f, -3.7f, 12.5f}, Quaternion::Euler(10, 33, -71), {1.5f, 0.25f, -2.0f});
  Affine negativeZeros;  // products of -0 that a +0 added anywhere would turn into +0
  negativeZeros.m[0][0] = negativeZeros.m[0][1] = negativeZeros.m[0][2] = negativeZeros.m[0][3] = -0.0f;
  negativeZeros.m[1][1] = -1.0f;
  // Infinity, NaN and the smallest denormals of both signs, which show whether the product skips a
  // term or flushes tiny values to zero.
  Affine odd;
  odd.m[0][1] = inf, odd.m[1][2] = nan, odd.m[2][0] = tiny, odd.m[2][3] = -tiny, odd.m[1][3] = 1e30f;
  const Affine cases[] = {Affine{}, turned, turned.Inverse(), negativeZeros, odd,
                          Affine::TRS({-0.0f, 0.0f, -0.0f}, Quaternion::identity(), {-0.0f, 1.0f, 3.0f})};
  // Each case is multiplied with each, itself included, in both orders: 6 * 6 = 36 products.
  for (const Affine& a : cases) {
    for (const Affine& b : cases) {
      const Affine got = a * b;
      const Affine want = ScalarProduct(a, b);
      // Bytes are compared because == would accept +0 for -0 and would reject a NaN that matches.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
    }
  }
}

}  // namespace
