/*
 * Runs the quaternion edge cases as one table of labelled rows, followed by separate tests for
 * vectors and directions, the long arc, and conversions. A row holds a label, the computed value
 * and the expected one, so results of methods that change their receiver are prepared in locals
 * before the table is built. Expected values are raws, 10000 to 1.0; where the approximate sine
 * makes exact digits unhelpful, a row compares a tolerance check with true.
 */
#include "fixedmath/VT_Quaternion.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fixedmath/FixedTestSupport.h"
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

// Raws in the order x, y, z, w; the real part comes last, so Q(0, 0, 0, 10000) is the identity.
VT_Quaternion Q(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
  return {Raw(x), Raw(y), Raw(z), Raw(w)};
}

// Takes raws, while V3 takes whole numbers: RawV3(10000, 0, 0) equals V3(1, 0, 0).
VT_Vector3 RawV3(std::int64_t x, std::int64_t y, std::int64_t z) { return {Raw(x), Raw(y), Raw(z)}; }

// Whole degrees in the order pitch, yaw, roll, which is not the order of composition: the table
// shows the yaw x pitch x roll product.
VT_Quaternion Euler(int pitch, int yaw, int roll) {
  VT_Quaternion q;
  q.FromEulerAngle(VT_Real(pitch), VT_Real(yaw), VT_Real(roll));
  return q;
}

VT_Quaternion Yaw(VT_Real radian) {
  VT_Quaternion q;
  q.RotateAxis(VT_Vector3::UNIT_Y, radian);
  return q;
}

// Compares component by component, with the tolerance itself still allowed. The index in the
// message tells which component drifted.
template <std::size_t N>
void ExpectNear(const std::array<std::int64_t, N>& actual, const std::array<std::int64_t, N>& expected,
                std::int64_t tolerance) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_LE(std::llabs(actual[i] - expected[i]), tolerance) << "component " << i << ": " << actual[i] << " vs "
                                                              << expected[i];
  }
}

// The locals must be finished before the table, because the rows read them after the in-place
// calls have run.
TEST(VT_Quaternion, EdgeCases) {
  using fixedtest::Edge;
  using fixedtest::Within;
  VT_Real pitch, yaw, roll;
  // The three angles are outputs in degrees. The yaw returns as raw 897537, that is 89.7537 and
  // not 90, because the sine and the angle read back are approximate.
  Euler(0, 90, 0).ToEulerAngle(pitch, yaw, roll);
  const VT_Real theta = L::DegToRad(VT_Real(30));
  VT_Matrix4 small, half;
  // For 30 degrees the trace is about 1 + 2 x 0.866 = 2.73, and for the half turn about 1 - 2 =
  // -1, so the two matrices lead FromMatrix4 down different branches.
  Yaw(theta).ToMatrix4(small);
  Yaw(D::PI).ToMatrix4(half);
  VT_Quaternion fromSmall, fromHalf, fromAxes;
  fromSmall.FromMatrix4(small);
  fromHalf.FromMatrix4(half);
  // The rows of the matrix serve as the axes, so the outcome must match fromHalf digit for digit.
  fromAxes.FromAxes(VT_Vector3(half.GetRow(0)), VT_Vector3(half.GetRow(1)), VT_Vector3(half.GetRow(2)));
  VT_Quaternion w2 = Q(0, 0, 0, 20000), zero;
  // Length 2 divides out to exactly w = 10000, while the zero quaternion has no length and keeps
  // its zeros.
  w2.Normalize();
  zero.Normalize();
  // A 0.6 and 0.8 pair has squared length exactly 1, which lets the inverse be compared with the
  // conjugate without a tolerance.
  const VT_Quaternion unit = Q(0, 6000, 0, 8000);
  VT_Quaternion conjugate = unit;
  conjugate.Conjugate();
  VT_Quaternion diff;
  diff.Diff(Euler(10, 20, 30), Euler(10, 20, 30));
  const VT_Quaternion q1 = VT_Quaternion::IDENTITY, q2 = Euler(0, 60, 0), near = Q(0, 316, 0, 9995);
  // Equal weights of 0.5 give y = 158 raw and w of about 9997 before normalising. Slerp is
  // compared exactly, so this mix has to round the same way as its linear branch.
  VT_Quaternion linear = q1 * (1 - Raw(5000)) + near * Raw(5000);
  linear.Normalize();
  VT_Quaternion keyed = Q(1, 2, 3, 4);
  // Key 3 is w, so key 4 lies just past the end and the write must leave the four components
  // alone.
  keyed.Set(4, VT_Real(9));
  VT_Quaternion same, opposite;
  same.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::UNIT_X);
  // The cross product of opposite vectors is zero, so the axis has to be a perpendicular of the
  // first one, here UNIT_Z.
  opposite.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::NEG_UNIT_X);

  fixedtest::ExpectTable({
      // The sine overshoots 1, so the identity rotation comes out as w = 1.0009.
      Edge("FromEulerAngle(0, 0, 0)", Euler(0, 0, 0), Q(0, 0, 0, 10009)),
      Edge("FromEulerAngle(0, 90, 0)", Euler(0, 90, 0), Q(0, 7056, 0, 7094)),
      Edge("its yaw read back", yaw, Raw(897537)),
      Edge("its pitch read back", pitch, VT_Real(0)),
      Edge("its roll read back", roll, VT_Real(0)),
      Edge("FromEulerAngle(30, 45, 60) is yaw x pitch x roll within 40 raw",
           Within(RawsOf(Euler(30, 45, 60)), RawsOf(Euler(0, 45, 0) * Euler(30, 0, 0) * Euler(0, 0, 60)), 40), true),
      Edge("the identity rotates nothing", VT_Quaternion::IDENTITY.RotateVec3(V3(3, -2, 5)), V3(3, -2, 5)),
      Edge("a yaw of 90 turns (0, 0, 1)", Euler(0, 90, 0).RotateVec3(VT_Vector3::UNIT_Z), RawV3(10011, 0, 44)),
      Edge("ToMatrix4 of yaw 30: m[0][2] is about -sin", small.m[0][2], Raw(-4955)),
      Edge("ToMatrix4 of yaw 30: m[2][0] is about +sin", small.m[2][0], Raw(4955)),
      Edge("sin 30 for comparison", L::Sin(theta), Raw(4985)),
      Edge("FromMatrix4 of yaw 30, positive trace, within 5 raw", Within(RawsOf(fromSmall), RawsOf(Yaw(theta)), 5),
           true),
      Edge("the half turn's trace is negative", half.m[0][0] + half.m[1][1] + half.m[2][2] < 0, true),
      Edge("FromMatrix4 of yaw 180, largest diagonal", fromHalf, Q(0, 10002, 0, 0)),
      Edge("FromAxes of the same rows", fromAxes, fromHalf),
      Edge("Normalize of (0, 0, 0, 2)", w2, VT_Quaternion::IDENTITY),
      Edge("Normalize of zero", zero, Q(0, 0, 0, 0)),
      Edge("Inverse of a unit quaternion is its Conjugate", unit.InverseCopy(), conjugate),
      Edge("Diff(q, q) is the identity within 30 raw", Within(RawsOf(diff), RawsOf(VT_Quaternion::IDENTITY), 30), true),
      // The ends come out within the approximate sine's error; the rules fix the digits.
      Edge("Slerp at 0", VT_Quaternion::Slerp(q1, q2, VT_Real(0)), Q(0, 0, 0, 9969)),
      Edge("Slerp at 1 is q2 within 40 raw", Within(RawsOf(VT_Quaternion::Slerp(q1, q2, VT_Real(1))), RawsOf(q2), 40),
           true),
      Edge("Slerp at 1 towards -q2 turns it into q1's hemisphere", VT_Quaternion::Slerp(q1, -q2, VT_Real(1)),
           VT_Quaternion::Slerp(q1, q2, VT_Real(1))),
      Edge("dot 0.9995", q1.Dot(near), Raw(9995)),
      Edge("Slerp at dot 0.9995 is the normalised linear mix", VT_Quaternion::Slerp(q1, near, Raw(5000)), linear),
      Edge("indexer key 4 reads 0", Q(1, 2, 3, 4)[4], VT_Real(0)),
      Edge("writing key 4 changes nothing", keyed, Q(1, 2, 3, 4)),
      Edge("FromVec3ToVec3 of equal vectors", same, VT_Quaternion::IDENTITY),
      Edge("FromVec3ToVec3 of opposite vectors: half a turn about UNIT_Z", opposite, Q(0, 0, 10003, 0)),
  });
}

TEST(VT_Quaternion, FourVectorsAndDirections) {
  EXPECT_EQ(VT_Quaternion::IDENTITY * V3(3, -2, 5), V3(3, -2, 5));
  const VT_Vector4 turned = Euler(0, 90, 0) * VT_Vector4(VT_Vector3::UNIT_Z, VT_Real(5));
  EXPECT_EQ(RawsOf(turned), (Raws4{10011, 0, 44, 10000})) << "w becomes 1";
  VT_Quaternion q;
  q.FromVec3ToVec3(VT_Vector3::UNIT_X, VT_Vector3::UNIT_Z);
  // The quaternion is judged by where it sends the start vector, which leaves its own digits free
  // to vary; 30 raw is 0.003.
  ExpectNear(RawsOf(q.RotateVec3(VT_Vector3::UNIT_X)), (Raws3{0, 0, 10000}), 30);
}

TEST(VT_Quaternion, LongArcWithoutShortestPath) {
  const VT_Quaternion q1 = VT_Quaternion::IDENTITY;
  const VT_Real t = Raw(5000);
  // With shortestPath false the long arc is taken: the midpoint leans to +y, not -y.
  const VT_Quaternion opposite = Q(0, 6000, 0, -8000);
  // With dot product -0.8, the short way negates opposite: (0, -0.6, 0, 1.8) normalises to about
  // (0, -0.316, 0, 0.949). The long way keeps it: (0, 0.6, 0, 0.2) normalises to about (0, 0.949,
  // 0, 0.316).
  const VT_Quaternion shortMid = VT_Quaternion::Slerp(q1, opposite, t, true);
  const VT_Quaternion longMid = VT_Quaternion::Slerp(q1, opposite, t, false);
  ExpectNear(RawsOf(shortMid), (Raws4{0, -3162, 0, 9486}), 100);
  ExpectNear(RawsOf(longMid), (Raws4{0, 9486, 0, 3162}), 100);

  const VT_Quaternion lerped = VT_Quaternion::Lerp(q1, opposite, t);
  // Without the fourth argument Lerp takes the short way, so y is negative; false keeps the sign
  // of opposite.
  EXPECT_LT(lerped.y, VT_Real(0));
  EXPECT_GT(VT_Quaternion::Lerp(q1, opposite, t, false).y, VT_Real(0));
}

TEST(VT_Quaternion, IndexerAndConversions) {
  VT_Quaternion q = Q(1, 2, 3, 4);
  EXPECT_EQ(q[3].Raw(), 4);
  EXPECT_EQ(q[-1].Raw(), 0);
  q.Set(0, Raw(7));
  EXPECT_EQ(q.x.Raw(), 7);
  EXPECT_EQ(Q(15000, 0, 0, -10000).ToString(), "[x=1.5,y=0,z=0,w=-1]");
  const platform::engine::Quaternion f = static_cast<platform::engine::Quaternion>(Q(5000, 0, 2500, 10000));
  // 0.5, 0.25 and 1 are exact in binary, so neither direction of the conversion loses a digit.
  EXPECT_EQ(f, platform::engine::Quaternion(0.5f, 0.0f, 0.25f, 1.0f));
  EXPECT_EQ(VT_Quaternion(f), Q(5000, 0, 2500, 10000));
  EXPECT_EQ(Q(1, 2, 3, 4).GetHashCode(), Q(1, 2, 3, 4).GetHashCode());
}

}  // namespace
