/*
 * Checks fixed-point quaternions, in which 10000 raw stands for 1.0, against exact raw digits or
 * within a tolerance in raw units. Helpers build a quaternion from raws, from whole degrees or
 * from a yaw in radians, and the tests then take it through vectors, matrices, interpolation and
 * conversions. Many of the methods called write their result into the receiver, so a test builds
 * the object, calls the method and only then reads it. The tests share no mutable state.
 */
#include "fixedmath/VT_Quaternion.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "FixedTestSupport.h"
#include "fixedmath/VT_MathDef.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Matrix4.h"

namespace {

using fixedtest::Raw;
using fixedtest::Raws3;
using fixedtest::Raws4;
using fixedtest::RawsOf;
using fixedtest::V3;
using VT_MathI::VT_Matrix4;
using VT_MathI::VT_Quaternion;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector3;
using VT_MathI::VT_Vector4;
using D = VT_MathI::VT_MathDef;
using L = VT_MathI::VT_MathLib;

// Arguments are raws in the order x, y, z, w: Q(0, 6000, 0, 8000) is (0, 0.6, 0, 0.8).
VT_Quaternion Q(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
  return {Raw(x), Raw(y), Raw(z), Raw(w)};
}

VT_Quaternion Euler(int pitch, int yaw, int roll) {
  VT_Quaternion q;
  q.FromEulerAngle(VT_Real(pitch), VT_Real(yaw), VT_Real(roll));
  return q;
}

// Takes radians, whereas Euler takes whole degrees.
VT_Quaternion Yaw(VT_Real radian) {
  VT_Quaternion q;
  q.RotateAxis(VT_Vector3::UNIT_Y, radian);
  return q;
}

// The tolerance is in raw units, inclusive, and applied to each component on its own: 40 allows a
// difference of 0.004. Signs count, so q and -q do not match here although they are the same
// rotation.
template <std::size_t N>
void ExpectNear(const std::array<std::int64_t, N>& actual, const std::array<std::int64_t, N>& expected,
                std::int64_t tolerance) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_LE(std::llabs(actual[i] - expected[i]), tolerance) << "component " << i << ": " << actual[i] << " vs "
                                                              << expected[i];
  }
}

TEST(VT_Quaternion, EulerAnglesFollowTheFixedPointRules) {
  // The sine overshoots 1, so the identity rotation comes out as w = 1.0009.
  EXPECT_EQ(RawsOf(Euler(0, 0, 0)), (Raws4{0, 0, 0, 10009}));
  VT_Real pitch, yaw, roll;
  Euler(0, 90, 0).ToEulerAngle(pitch, yaw, roll);
  EXPECT_EQ(pitch.Raw(), 0);
  EXPECT_EQ(roll.Raw(), 0);
  // Composing the three single-axis rotations in the order yaw, pitch, roll.
  const VT_Quaternion composed = Euler(0, 45, 0) * Euler(30, 0, 0) * Euler(0, 0, 60);
  ExpectNear(RawsOf(Euler(30, 45, 60)), RawsOf(composed), 40);
}

TEST(VT_Quaternion, RotatesVectors) {
  const VT_Vector3 v = V3(3, -2, 5);
  EXPECT_EQ(VT_Quaternion::IDENTITY.RotateVec3(v), v);
  EXPECT_EQ(VT_Quaternion::IDENTITY * v, v);
  // A yaw of 90 carries +z to +x; the 11 and 44 raw left over come from the approximate sine and
  // cosine.
  const VT_Vector4 turned = Euler(0, 90, 0) * VT_Vector4(VT_Vector3::UNIT_Z, VT_Real(5));
  EXPECT_EQ(RawsOf(turned), (Raws4{10011, 0, 44, 10000})) << "w becomes 1";
}

TEST(VT_Quaternion, MatrixRoundTripThroughBothBranches) {
  const VT_Real theta = L::DegToRad(VT_Real(30));
  VT_Matrix4 m;
  Yaw(theta).ToMatrix4(m);
  // Row 2 is the image of +z, hence +sin at m[2][0] and -sin at m[0][2]; swapped signs would mean
  // a turn the other way.
  ExpectNear(std::array<std::int64_t, 2>{m.m[0][2].Raw(), m.m[2][0].Raw()},
             std::array<std::int64_t, 2>{-L::Sin(theta).Raw(), L::Sin(theta).Raw()}, 40);
  EXPECT_EQ(m.m[0][2].Raw(), -4955);
  EXPECT_EQ(m.m[2][0].Raw(), 4955);
  EXPECT_EQ(m.m[3][3], VT_Real(1));

  VT_Quaternion back;
  back.FromMatrix4(m);  // positive trace
  ExpectNear(RawsOf(back), RawsOf(Yaw(theta)), 5);

  // A half turn about y has a diagonal near (-1, 1, -1), so the trace is about -1 and w about 0.
  // Nothing can be divided by such a w, so the component with the largest diagonal entry, here y,
  // has to lead.
  Yaw(D::PI).ToMatrix4(m);
  EXPECT_LT(m.m[0][0] + m.m[1][1] + m.m[2][2], VT_Real(0)) << "takes the largest-diagonal branch";
  back.FromMatrix4(m);
  ExpectNear(RawsOf(back), RawsOf(Yaw(D::PI)), 5);
  EXPECT_EQ(RawsOf(back), (Raws4{0, 10002, 0, 0}));

  VT_Quaternion fromAxes;
  fromAxes.FromAxes(VT_Vector3(m.GetRow(0)), VT_Vector3(m.GetRow(1)), VT_Vector3(m.GetRow(2)));
  EXPECT_EQ(fromAxes, back);
}

TEST(VT_Quaternion, NormaliseInverseDiff) {
  VT_Quaternion q = Q(0, 0, 0, 20000);
  q.Normalize();
  EXPECT_EQ(q, VT_Quaternion::IDENTITY);
  VT_Quaternion zero;
  // With no length to divide by, the result stays zero and does not become the identity.
  zero.Normalize();
  EXPECT_EQ(RawsOf(zero), (Raws4{0, 0, 0, 0}));

  // 0.36 + 0.64 is exactly 1 in raws, so scaling by the squared length changes no digit and the
  // inverse can equal the conjugate exactly.
  const VT_Quaternion unit = Q(0, 6000, 0, 8000);
  VT_Quaternion conjugate = unit;
  conjugate.Conjugate();
  EXPECT_EQ(unit.InverseCopy(), conjugate);

  VT_Quaternion diff;
  const VT_Quaternion e = Euler(10, 20, 30);
  diff.Diff(e, e);
  ExpectNear(RawsOf(diff), RawsOf(VT_Quaternion::IDENTITY), 30);
}

TEST(VT_Quaternion, SlerpBranches) {
  const VT_Quaternion q1 = VT_Quaternion::IDENTITY;
  const VT_Quaternion q2 = Euler(0, 60, 0);
  // The ends come out within the approximate sine's error; the rules fix the digits.
  ExpectNear(RawsOf(VT_Quaternion::Slerp(q1, q2, VT_Real(0))), RawsOf(q1), 40);
  EXPECT_EQ(RawsOf(VT_Quaternion::Slerp(q1, q2, VT_Real(0))), (Raws4{0, 0, 0, 9969}));
  ExpectNear(RawsOf(VT_Quaternion::Slerp(q1, q2, VT_Real(1))), RawsOf(q2), 40);
  // -q2 is turned into q1's hemisphere first.
  EXPECT_EQ(VT_Quaternion::Slerp(q1, -q2, VT_Real(1)), VT_Quaternion::Slerp(q1, q2, VT_Real(1)));

  // A dot product of 0.9995 is past the 0.999 threshold: normalised linear interpolation.
  const VT_Quaternion near = Q(0, 316, 0, 9995);
  // ASSERT stops the test if the inputs no longer reach the linear branch, since the comparison
  // below would then mean something else.
  ASSERT_EQ(q1.Dot(near).Raw(), 9995);
  const VT_Real t = Raw(5000);
  VT_Quaternion linear = q1 * (1 - t) + near * t;
  linear.Normalize();
  EXPECT_EQ(VT_Quaternion::Slerp(q1, near, t), linear);

  // With shortestPath false the long arc is taken: the midpoint leans to +y, not -y.
  const VT_Quaternion opposite = Q(0, 6000, 0, -8000);
  // The dot product is -0.8. Negating opposite gives the sum (0, -0.6, 0, 1.8), normalised to
  // about (0, -0.316, 0, 0.949); leaving it gives (0, 0.6, 0, 0.2), normalised to about (0, 0.949,
  // 0, 0.316).
  const VT_Quaternion shortMid = VT_Quaternion::Slerp(q1, opposite, t, true);
  const VT_Quaternion longMid = VT_Quaternion::Slerp(q1, opposite, t, false);
  ExpectNear(RawsOf(shortMid), (Raws4{0, -3162, 0, 9486}), 100);
  ExpectNear(RawsOf(longMid), (Raws4{0, 9486, 0, 3162}), 100);

  const VT_Quaternion lerped = VT_Quaternion::Lerp(q1, opposite, t);
  EXPECT_LT(lerped.y, VT_Real(0));
  EXPECT_GT(VT_Quaternion::Lerp(q1, opposite, t, false).y, VT_Real(0));
}

TEST(VT_Quaternion, IndexerAndConversions) {
  VT_Quaternion q = Q(1, 2, 3, 4);
  EXPECT_EQ(q[3].Raw(), 4);
  // Keys 0 to 3 stand for x to w; the keys just outside read 0, and Set with key 4 writes nothing.
  EXPECT_EQ(q[4].Raw(), 0);
  EXPECT_EQ(q[-1].Raw(), 0);
  q.Set(4, VT_Real(9));
  EXPECT_EQ(q, Q(1, 2, 3, 4));
  q.Set(0, Raw(7));
  EXPECT_EQ(q.x.Raw(), 7);
  EXPECT_EQ(Q(15000, 0, 0, -10000).ToString(), "[x=1.5,y=0,z=0,w=-1]");
  const platform::engine::Quaternion f = static_cast<platform::engine::Quaternion>(Q(5000, 0, 2500, 10000));
  EXPECT_EQ(f, platform::engine::Quaternion(0.5f, 0.0f, 0.25f, 1.0f));
  EXPECT_EQ(VT_Quaternion(f), Q(5000, 0, 2500, 10000));
  EXPECT_EQ(Q(1, 2, 3, 4).GetHashCode(), Q(1, 2, 3, 4).GetHashCode());
}

TEST(VT_Quaternion, FromDirectionPairs) {
  VT_Quaternion q;
  q.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::UNIT_X);
  EXPECT_EQ(q, VT_Quaternion::IDENTITY);
  // Opposite vectors have a zero cross product and so give no axis of their own.
  q.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::NEG_UNIT_X);
  // Half a turn about UNIT_X's perpendicular, UNIT_Z.
  EXPECT_EQ(RawsOf(q), (Raws4{0, 0, 10003, 0}));
  q.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::UNIT_Z);
  ExpectNear(RawsOf(q.RotateVec3(VT_Vector3::UNIT_X)), (Raws3{0, 0, 10000}), 30);
}

}  // namespace
