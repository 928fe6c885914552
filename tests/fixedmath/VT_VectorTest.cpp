/*
 * Pins down how the 2D, 3D and 4D fixed-point vectors behave at their edges: zero and very short
 * lengths, zero divisors, partial ordering and the role of w. Whole-number helpers build the
 * inputs and raws, 10000 to 1.0, show the rounding. In-place methods are called on a local first
 * and the local is compared afterwards. Compile-time checks add that the shared constants cannot
 * be edited.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "FixedTestSupport.h"
#include "fixedmath/VT_MathDef.h"
#include "fixedmath/VT_Vector2.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/VT_Vector4.h"

namespace {

using fixedtest::Raw;
using fixedtest::Raws3;
using fixedtest::Raws4;
using fixedtest::RawsOf;
using fixedtest::V3;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector2;
using VT_MathI::VT_Vector3;
using VT_MathI::VT_Vector4;
using D = VT_MathI::VT_MathDef;

// Takes whole numbers, not raws: V4(1, 0, 0, 0) has x = 10000 raw.
VT_Vector4 V4(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
  return {VT_Real(x), VT_Real(y), VT_Real(z), VT_Real(w)};
}

// Holds when Normalize can be called on an lvalue of type V. For a const V the parameter is a
// const reference, so a non-const Normalize does not qualify.
template <class V>
concept CanEditInPlace = requires(V& v) { v.Normalize(); };

// The constants are constants: an in-place edit on one does not compile.
static_assert(!CanEditInPlace<decltype(VT_Vector4::ONE)>);
static_assert(!CanEditInPlace<decltype(VT_Vector3::UNIT_X)>);
// The positive case shows that the two checks above fail because of const and not because
// Normalize has gone.
static_assert(CanEditInPlace<VT_Vector4>);

TEST(VT_Vector2, LengthsAndNormalisation) {
  const VT_Vector2 v(VT_Real(3), VT_Real(4));
  EXPECT_EQ(v.SquareLength(), VT_Real(25));
  EXPECT_EQ(v.Length(), VT_Real(5));
  EXPECT_EQ(VT_Vector2::Distance(VT_Vector2::ZERO, v), VT_Real(5));

  VT_Vector2 zero = VT_Vector2::ZERO;
  zero.Normalize();
  EXPECT_EQ(zero, VT_Vector2::ZERO);
  // Too short to have a length: the 2D vector keeps its digits, the 3D one is zeroed.
  VT_Vector2 tiny(Raw(1), Raw(0));
  // The square of 0.0001 is 0.00000001, below the smallest step of 0.0001, so the length comes out
  // as 0.
  tiny.Normalize();
  EXPECT_EQ(tiny.x.Raw(), 1);
  VT_Vector3 tiny3(Raw(1), Raw(0), Raw(0));
  tiny3.Normalize();
  EXPECT_EQ(tiny3, VT_Vector3::ZERO);

  VT_Vector2 up(VT_Real(0), VT_Real(5));
  // The value returned is the length before the vector is scaled to 1.
  EXPECT_EQ(up.NormalizeRetLength(), VT_Real(5));
  EXPECT_EQ(up, VT_Vector2::UNIT_Y);
}

TEST(VT_Vector2, ComponentRules) {
  // 10000 x 10000 / 1 is raw 100000000, which is 10000.0.
  const VT_Vector2 q = VT_Vector2(VT_Real(1), VT_Real(2)) / VT_Vector2(VT_Real(0), VT_Real(2));
  EXPECT_EQ(q.x, VT_Real(10000)) << "a zero divisor component reads as raw 1";
  EXPECT_EQ(q.y, VT_Real(1));
  const VT_Vector2 a(VT_Real(2), VT_Real(3)), b(VT_Real(1), VT_Real(5));
  // An ordering holds only if both components agree. Here 2 > 1 but 3 < 5, so neither direction is
  // true and !(a > b) does not imply a <= b.
  EXPECT_FALSE(a > b);
  EXPECT_FALSE(a < b);
  EXPECT_EQ(a.Cross(b), VT_Real(7));
  EXPECT_EQ(VT_Vector2(Raw(15000), VT_Real(-2)).ToString(), "[x=1.5,y=-2]");
  const VT_Vector2 foot = VT_Vector2(VT_Real(3), VT_Real(5)).ProjectOnLine(VT_Vector2::ZERO, VT_Vector2(VT_Real(4), VT_Real(0)));
  EXPECT_EQ(foot, VT_Vector2(VT_Real(3), VT_Real(0)));
  VT_Vector2 s(VT_Real(2), Raw(-5000));
  s.Saturate();
  EXPECT_EQ(s, VT_Vector2(VT_Real(1), VT_Real(0)));
  EXPECT_EQ(static_cast<platform::engine::Vector2>(VT_Vector2(Raw(15000), VT_Real(-2))),
            platform::engine::Vector2(1.5f, -2.0f));
}

TEST(VT_Vector3, SquareLengthIsOneNativeCall) {
  const VT_Vector3 v = V3(3, 4, 0);
  EXPECT_EQ(v.SquareLength(), VT_Real(25));
  EXPECT_EQ(v.Length(), VT_Real(5));
  EXPECT_EQ(VT_Vector3::SquareDistance(V3(1, 1, 1), V3(4, 5, 1)), VT_Real(25));
  // Single-precision accuracy: 1234.5678^2 = 1524157.65279... keeps seven digits.
  const VT_Vector3 big(Raw(12345678), Raw(0), Raw(0));
  // Exact arithmetic would give raw 15241576527. Floats of this size are 0.125 apart, so the
  // square becomes 1524157.625.
  EXPECT_EQ(big.SquareLength().Raw(), 15241576250);
}

TEST(VT_Vector3, EdgeCases) {
  VT_Vector3 zero = VT_Vector3::ZERO;
  EXPECT_EQ(zero.Normalize(), VT_Vector3::ZERO);
  EXPECT_EQ(VT_Vector3::UNIT_X.Perpendicular(), VT_Vector3::UNIT_Z) << "falls back to UNIT_Y";
  // The first choice is the cross product with UNIT_X: UNIT_Y x UNIT_X = -UNIT_Z. UNIT_X itself
  // gives zero there, which is why it needs the other axis.
  EXPECT_EQ(VT_Vector3::UNIT_Y.Perpendicular(), VT_Vector3::NEG_UNIT_Z);
  EXPECT_EQ(VT_Vector3::UNIT_X.GetAngle(V3(0, 2, 0)), D::HALF_PI);
  EXPECT_EQ(VT_Vector3::UNIT_X.GetAngle(VT_Vector3::NEG_UNIT_X), D::PI);
  EXPECT_EQ(V3(1, 2, 3).GetAngle(V3(1, 2, 3)), VT_Real(0));

  const VT_Vector3 a = V3(1, 2, 3), b = V3(5, 2, 1);
  // The comparison is strict: |1 - 5| = 4 is not below 4, but it is below 4.0001.
  EXPECT_FALSE(a.ApproximateEqual(b, VT_Real(4))) << "the difference on x equals the accuracy";
  EXPECT_TRUE(a.ApproximateEqual(b, Raw(40001)));
  // Lerp clamps the factor 2 to 1 and ends at b, while LerpUnclamped goes on to 2b - a = (9, 2,
  // -1).
  EXPECT_EQ(VT_Vector3::Lerp(a, b, VT_Real(2)), b);
  EXPECT_EQ(VT_Vector3::LerpUnclamped(a, b, 2.0f), b * VT_Real(2) - a);
  EXPECT_EQ(VT_Vector3::Lerp(a, b, Raw(5000)), V3(3, 2, 2));
  EXPECT_EQ(VT_Vector3::Min(a, b), V3(1, 2, 1));
  EXPECT_EQ(VT_Vector3::Max(a, b), V3(5, 2, 3));
  EXPECT_TRUE(a <= V3(1, 2, 3));
  EXPECT_FALSE(a < V3(1, 2, 3));
  EXPECT_EQ(a.Cross(b), V3(-4, 14, -8));
  // By component: 1 / 0 divides by raw 1 and gives 10000.0, 2 / 2 gives 1 and 0 / 1 gives 0.
  EXPECT_EQ(RawsOf(V3(1, 2, 0) / V3(0, 2, 1)), (Raws3{100000000, 10000, 0}));

  VT_Vector3 floor = a;
  floor.MakeFloor(b);
  EXPECT_EQ(floor, V3(1, 2, 1));
  VT_Vector3 ceil = a;
  ceil.MakeCeil(b);
  EXPECT_EQ(ceil, V3(5, 2, 3));
  VT_Vector3 inv = V3(2, -4, 0);
  EXPECT_EQ(RawsOf(inv.InverseCopy()), (Raws3{5000, -2500, 100000000}));
  EXPECT_EQ(inv, V3(2, -4, 0)) << "InverseCopy leaves the receiver";
  // The exact foot is (2, 2, 0). A unit direction of raw 7071 gives 4 x 7071 = 28284, and 28284 x
  // 7071 / 10000 truncates to 19999.
  EXPECT_EQ(RawsOf(V3(4, 0, 0).ProjectToLine(VT_Vector3::ZERO, V3(2, 2, 0))), (Raws3{19999, 19999, 0}));
  EXPECT_EQ(V3(1, -2, 3).ToString(), "[x=1,y=-2,z=3]");
  EXPECT_EQ(V3(1, 2, 3).GetHashCode(), V3(1, 2, 3).GetHashCode());
  EXPECT_EQ(VT_Vector3(platform::engine::Vector3(1.5f, -2.0f, 0.25f)), VT_Vector3(Raw(15000), Raw(-20000), Raw(2500)));
}

TEST(VT_Vector4, EdgeCases) {
  const VT_Vector4 v = V4(1, 2, 3, 4);
  // Dot gives 1 + 2 + 3, but SquareLength below counts w as well: 1 + 4 + 9 + 16 = 30. A vector's
  // Dot with itself is therefore not its squared length.
  EXPECT_EQ(v.Dot(VT_Vector4::ONE), VT_Real(6)) << "w takes no part";
  EXPECT_EQ(v.SquareLength(), VT_Real(30));

  VT_Vector4 zero = VT_Vector4::ZERO;
  zero.Normalize();
  EXPECT_EQ(zero, VT_Vector4::ZERO);
  VT_Vector4 w2 = V4(0, 0, 0, 2);
  w2.Normalize();
  EXPECT_EQ(w2, V4(0, 0, 0, 1));
  VT_Vector4 v34 = V4(3, 4, 0, 0);
  EXPECT_EQ(v34.NormalizeRetLength(), VT_Real(5));
  EXPECT_EQ(RawsOf(v34), (Raws4{6000, 8000, 0, 0}));

  VT_Vector4 s(VT_Real(2), VT_Real(-1), Raw(5000), VT_Real(1));
  s.Saturate();
  EXPECT_EQ(RawsOf(s), (Raws4{10000, 0, 5000, 10000}));

  // Strict order needs a strict difference in w too, so one equal component is enough to make it
  // false.
  EXPECT_FALSE(v > V4(0, 1, 2, 4)) << "w is equal";
  EXPECT_TRUE(v > V4(0, 1, 2, 3));
  EXPECT_TRUE(V4(0, 1, 2, 3) < v);
  VT_Vector4 withW = VT_Vector4::UNIT_X;
  withW.w = VT_Real(7);
  EXPECT_EQ(withW.Cross(VT_Vector4::UNIT_Y), V4(0, 0, 1, 7)) << "w of the left operand";

  EXPECT_EQ(V4(1, 2, 3, 4), v);
  EXPECT_EQ(V4(1, 2, 3, 4).GetHashCode(), v.GetHashCode());
  EXPECT_NE(V4(1, 2, 3, 5), v);
  EXPECT_EQ(VT_Vector4::ONE.ToString(), "[x=1,y=1,z=1,w=1]");
  EXPECT_EQ(VT_Vector3(v), V3(1, 2, 3));
  EXPECT_EQ(static_cast<VT_Vector2>(v), VT_Vector2(VT_Real(1), VT_Real(2)));
  EXPECT_EQ(VT_Vector4(static_cast<platform::engine::Vector4>(v)), v);

  VT_Vector4 r = V4(2, -4, 0, 1);
  r.Inverse();
  EXPECT_EQ(RawsOf(r), (Raws4{5000, -2500, 100000000, 10000}));
  VT_Vector4 root = V4(4, 9, 16, 25);
  root.Sqrt();
  EXPECT_EQ(root, V4(2, 3, 4, 5));
  // Works on the roots just stored, (2, 3, 4, 5), so the order of the two calls matters: 1 /
  // sqrt(3) = 0.57735 truncates to 5773.
  root.InvSqrt();
  EXPECT_EQ(RawsOf(root), (Raws4{7071, 5773, 5000, 4472}));
}

TEST(VT_Vector4, ConstantsStayPutWhenACopyIsEdited) {
  // Copies the constant by value; the checks below fail if editing the copy reached the shared
  // object.
  VT_Vector4 one = VT_Vector4::ONE;
  one.Normalize();
  one.Zero();
  EXPECT_EQ(VT_Vector4::ONE, V4(1, 1, 1, 1));
  EXPECT_EQ(VT_Vector4::NEG_UNIT_Z, V4(0, 0, -1, 0));
}

}  // namespace
