/*
 * Covers the fixed-point vectors of two, three and four components, mainly through tables whose
 * rows hold a label, the computed value and the expected one. Results of in-place methods are
 * computed into locals before a table is built, or come from a helper that normalises a copy.
 * Separate tests hold the component rules, single-precision rounding and conversions. Inputs are
 * whole numbers unless wrapped in Raw, where 10000 is 1.0.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "fixedmath/FixedTestSupport.h"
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
using fixedtest::V4;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector2;
using VT_MathI::VT_Vector3;
using VT_MathI::VT_Vector4;
using D = VT_MathI::VT_MathDef;


// Asks whether Normalize compiles on an lvalue of type V. The constants are declared const, and
// decltype keeps that, so a Normalize that modifies its object is rejected for them.
template <class V>
concept CanEditInPlace = requires(V& v) { v.Normalize(); };

// The constants are constants: an in-place edit on one does not compile.
static_assert(!CanEditInPlace<decltype(VT_Vector4::ONE)>);
static_assert(!CanEditInPlace<decltype(VT_Vector3::UNIT_X)>);
// Keeps the negative checks meaningful: if Normalize were renamed, they would still pass, but this
// one would not.
static_assert(CanEditInPlace<VT_Vector4>);

// Takes its argument by value, so a constant can be passed and stays untouched. It turns the
// in-place Normalize into an expression that fits in a table row.
template <class V>
V Normalized(V v) {
  v.Normalize();
  return v;
}

TEST(VT_Vector2And3, EdgeCases) {
  const VT_Vector2 v34(VT_Real(3), VT_Real(4));
  VT_Vector2 up(VT_Real(0), VT_Real(5));
  // Must run before the table: the call returns the old length 5 and also changes up to (0, 1),
  // and the two effects are checked in separate rows.
  const VT_Real upLength = up.NormalizeRetLength();
  const VT_Vector3 a = V3(1, 2, 3), b = V3(5, 2, 1);
  // Chosen so that the components disagree, 2 > 1 but 3 < 5. Both orderings are then false, which
  // shows that one is not the negation of the other.
  const VT_Vector2 p(VT_Real(2), VT_Real(3)), q(VT_Real(1), VT_Real(5));
  // Several rows turn on tiny numbers. Raw 1 squared is 0.00000001, less than the smallest step,
  // so such a vector has length 0. A zero divisor counts as raw 1, so 1 / 0 is 10000 x 10000 / 1
  // raw, or 10000.0. ApproximateEqual is strict: the difference |1 - 5| = 4 passes at raw 40001
  // but not at 4.
  fixedtest::ExpectTable({
      fixedtest::Edge("(3, 4) squared length", v34.SquareLength(), VT_Real(25)),
      fixedtest::Edge("(3, 4) length", v34.Length(), VT_Real(5)),
      fixedtest::Edge("(3, 4, 0) squared length, one native call", V3(3, 4, 0).SquareLength(), VT_Real(25)),
      fixedtest::Edge("(3, 4, 0) length", V3(3, 4, 0).Length(), VT_Real(5)),
      fixedtest::Edge("Normalize of (0, 0, 0)", Normalized(VT_Vector3::ZERO), VT_Vector3::ZERO),
      fixedtest::Edge("Normalize of (0, 0) leaves it", Normalized(VT_Vector2::ZERO), VT_Vector2::ZERO),
      // Too short to have a length: the 2D vector keeps its digits, the 3D one is zeroed.
      fixedtest::Edge("Normalize of 2D raw (1, 0)", Normalized(VT_Vector2(Raw(1), Raw(0))), VT_Vector2(Raw(1), Raw(0))),
      fixedtest::Edge("Normalize of 3D raw (1, 0, 0)", Normalized(VT_Vector3(Raw(1), Raw(0), Raw(0))), VT_Vector3::ZERO),
      fixedtest::Edge("NormalizeRetLength of (0, 5) returns 5", upLength, VT_Real(5)),
      fixedtest::Edge("NormalizeRetLength of (0, 5) leaves (0, 1)", up, VT_Vector2::UNIT_Y),
      fixedtest::Edge("(1, 2) / (0, 2): a zero divisor component reads as raw 1",
                      VT_Vector2(VT_Real(1), VT_Real(2)) / VT_Vector2(VT_Real(0), VT_Real(2)),
                      VT_Vector2(VT_Real(10000), VT_Real(1))),
      fixedtest::Edge("Perpendicular of (1, 0, 0) falls back to UNIT_Y", VT_Vector3::UNIT_X.Perpendicular(),
                      VT_Vector3::UNIT_Z),
      fixedtest::Edge("Perpendicular of (0, 1, 0)", VT_Vector3::UNIT_Y.Perpendicular(), VT_Vector3::NEG_UNIT_Z),
      fixedtest::Edge("GetAngle (1, 0, 0) to (0, 2, 0)", VT_Vector3::UNIT_X.GetAngle(V3(0, 2, 0)), D::HALF_PI),
      fixedtest::Edge("GetAngle (1, 0, 0) to (-1, 0, 0)", VT_Vector3::UNIT_X.GetAngle(VT_Vector3::NEG_UNIT_X), D::PI),
      fixedtest::Edge("GetAngle of equal vectors", a.GetAngle(a), VT_Real(0)),
      fixedtest::Edge("ApproximateEqual with the difference as accuracy", a.ApproximateEqual(b, VT_Real(4)), false),
      fixedtest::Edge("ApproximateEqual with one raw more", a.ApproximateEqual(b, Raw(40001)), true),
      fixedtest::Edge("Lerp(a, b, 2) clamps", VT_Vector3::Lerp(a, b, VT_Real(2)), b),
      fixedtest::Edge("LerpUnclamped(a, b, 2)", VT_Vector3::LerpUnclamped(a, b, 2.0f), b * VT_Real(2) - a),
      fixedtest::Edge("(2, 3) > (1, 5)", p > q, false),
      fixedtest::Edge("(2, 3) < (1, 5)", p < q, false),
      fixedtest::Edge("ToString of (1.5, -2)", VT_Vector2(Raw(15000), VT_Real(-2)).ToString(),
                      std::string("[x=1.5,y=-2]")),
  });
}

TEST(VT_Vector2, ComponentRules) {
  const VT_Vector2 a(VT_Real(2), VT_Real(3)), b(VT_Real(1), VT_Real(5));
  // The 2D cross product is a single number, 2 x 5 - 3 x 1 = 7; swapping the operands flips its
  // sign.
  EXPECT_EQ(a.Cross(b), VT_Real(7));
  const VT_Vector2 foot =
      VT_Vector2(VT_Real(3), VT_Real(5)).ProjectOnLine(VT_Vector2::ZERO, VT_Vector2(VT_Real(4), VT_Real(0)));
  // The line runs along the x axis, so the foot of (3, 5) keeps x and loses y.
  EXPECT_EQ(foot, VT_Vector2(VT_Real(3), VT_Real(0)));
  VT_Vector2 s(VT_Real(2), Raw(-5000));
  // Clamps to the range 0 to 1 in place: 2 drops to 1 and -0.5 rises to 0.
  s.Saturate();
  EXPECT_EQ(s, VT_Vector2(VT_Real(1), VT_Real(0)));
  EXPECT_EQ(static_cast<platform::engine::Vector2>(VT_Vector2(Raw(15000), VT_Real(-2))),
            platform::engine::Vector2(1.5f, -2.0f));
}

TEST(VT_Vector3, SquareLengthHasSinglePrecision) {
  EXPECT_EQ(VT_Vector3::SquareDistance(V3(1, 1, 1), V3(4, 5, 1)), VT_Real(25));
  // Single-precision accuracy: 1234.5678^2 = 1524157.65279... keeps seven digits.
  const VT_Vector3 big(Raw(12345678), Raw(0), Raw(0));
  // The exact square would be raw 15241576527. Near 1.5 million a float moves in steps of 0.125,
  // so the nearest value is 1524157.625, or raw 15241576250.
  EXPECT_EQ(big.SquareLength().Raw(), 15241576250);
}

TEST(VT_Vector3, ComponentRules) {
  const VT_Vector3 a = V3(1, 2, 3), b = V3(5, 2, 1);
  // The factor is raw 5000, that is 0.5, so the midpoint of 1 and 5 is 3 and that of 3 and 1 is 2.
  EXPECT_EQ(VT_Vector3::Lerp(a, b, Raw(5000)), V3(3, 2, 2));
  EXPECT_EQ(VT_Vector3::Min(a, b), V3(1, 2, 1));
  EXPECT_EQ(VT_Vector3::Max(a, b), V3(5, 2, 3));
  EXPECT_TRUE(a <= V3(1, 2, 3));
  EXPECT_FALSE(a < V3(1, 2, 3));
  // The terms are 2 x 1 - 3 x 2 = -4, 3 x 5 - 1 x 1 = 14 and 1 x 2 - 2 x 5 = -8, so the order of
  // the operands decides the signs.
  EXPECT_EQ(a.Cross(b), V3(-4, 14, -8));
  // Division goes component by component, so the zero divisor in x affects neither 2 / 2 = 1 nor 0
  // / 1 = 0.
  EXPECT_EQ(RawsOf(V3(1, 2, 0) / V3(0, 2, 1)), (Raws3{100000000, 10000, 0}));

  VT_Vector3 floor = a;
  // Lowers the receiver to the component-wise minimum, so the work is done on a copy and a is
  // still intact for the MakeCeil case.
  floor.MakeFloor(b);
  EXPECT_EQ(floor, V3(1, 2, 1));
  VT_Vector3 ceil = a;
  ceil.MakeCeil(b);
  EXPECT_EQ(ceil, V3(5, 2, 3));
  VT_Vector3 inv = V3(2, -4, 0);
  // 1 / 2 and 1 / -4 are exact in four decimals; 1 / 0 divides by raw 1 and gives 10000.0 instead
  // of failing.
  EXPECT_EQ(RawsOf(inv.InverseCopy()), (Raws3{5000, -2500, 100000000}));
  EXPECT_EQ(inv, V3(2, -4, 0)) << "InverseCopy leaves the receiver";
  // The true foot is (2, 2, 0). With the direction cut to raw 7071, the distance along it is 28284
  // raw, and 28284 x 7071 / 10000 truncates to 19999, one raw short.
  EXPECT_EQ(RawsOf(V3(4, 0, 0).ProjectToLine(VT_Vector3::ZERO, V3(2, 2, 0))), (Raws3{19999, 19999, 0}));
  EXPECT_EQ(V3(1, -2, 3).ToString(), "[x=1,y=-2,z=3]");
  // Only requires equal vectors to hash alike; the hash value itself is left open.
  EXPECT_EQ(V3(1, 2, 3).GetHashCode(), V3(1, 2, 3).GetHashCode());
  EXPECT_EQ(VT_Vector3(platform::engine::Vector3(1.5f, -2.0f, 0.25f)), VT_Vector3(Raw(15000), Raw(-20000), Raw(2500)));
}

TEST(VT_Vector4, EdgeCases) {
  const VT_Vector4 v = V4(1, 2, 3, 4);
  VT_Vector4 v34 = V4(3, 4, 0, 0);
  // Normalises v34 in place and returns its former length, so this has to come before the rows
  // that read either result.
  const VT_Real v34Length = v34.NormalizeRetLength();
  VT_Vector4 saturated(VT_Real(2), VT_Real(-1), Raw(5000), VT_Real(1));
  saturated.Saturate();
  VT_Vector4 withW = VT_Vector4::UNIT_X;
  // UNIT_X has w = 0, so a distinct 7 is needed to see that Cross passes on the left operand's w.
  withW.w = VT_Real(7);
  // The treatment of w differs by method: Dot leaves it out, giving 1 + 2 + 3 = 6, while
  // SquareLength adds 16 to reach 30. The ordering includes it, so an equal w makes a strict
  // comparison false.
  fixedtest::ExpectTable({
      fixedtest::Edge("Dot of (1, 2, 3, 4) and ONE: w takes no part", v.Dot(VT_Vector4::ONE), VT_Real(6)),
      fixedtest::Edge("SquareLength of (1, 2, 3, 4)", v.SquareLength(), VT_Real(30)),
      fixedtest::Edge("Normalize of ZERO", Normalized(VT_Vector4::ZERO), VT_Vector4::ZERO),
      fixedtest::Edge("Normalize of (0, 0, 0, 2)", Normalized(V4(0, 0, 0, 2)), V4(0, 0, 0, 1)),
      fixedtest::Edge("NormalizeRetLength of (3, 4, 0, 0) returns 5", v34Length, VT_Real(5)),
      fixedtest::Edge("NormalizeRetLength of (3, 4, 0, 0) leaves (0.6, 0.8, 0, 0)", v34,
                      VT_Vector4(Raw(6000), Raw(8000), Raw(0), Raw(0))),
      fixedtest::Edge("Saturate of (2, -1, 0.5, 1)", saturated, VT_Vector4(VT_Real(1), VT_Real(0), Raw(5000), VT_Real(1))),
      fixedtest::Edge("(1, 2, 3, 4) > (0, 1, 2, 4): w is equal", v > V4(0, 1, 2, 4), false),
      fixedtest::Edge("(1, 2, 3, 4) > (0, 1, 2, 3)", v > V4(0, 1, 2, 3), true),
      fixedtest::Edge("Cross of UNIT_X and UNIT_Y", VT_Vector4::UNIT_X.Cross(VT_Vector4::UNIT_Y), V4(0, 0, 1, 0)),
      fixedtest::Edge("Cross keeps the w of the left operand", withW.Cross(VT_Vector4::UNIT_Y), V4(0, 0, 1, 7)),
      fixedtest::Edge("same raws are equal", V4(1, 2, 3, 4) == v, true),
      fixedtest::Edge("same raws hash alike", V4(1, 2, 3, 4).GetHashCode(), v.GetHashCode()),
      fixedtest::Edge("ToString of ONE", VT_Vector4::ONE.ToString(), std::string("[x=1,y=1,z=1,w=1]")),
  });
}

TEST(VT_Vector4, ConversionsAndComponentRules) {
  const VT_Vector4 v = V4(1, 2, 3, 4);
  EXPECT_TRUE(V4(0, 1, 2, 3) < v);
  EXPECT_NE(V4(1, 2, 3, 5), v);
  // Narrowing drops the trailing components, w here and z and w below, without dividing by w.
  EXPECT_EQ(VT_Vector3(v), V3(1, 2, 3));
  EXPECT_EQ(static_cast<VT_Vector2>(v), VT_Vector2(VT_Real(1), VT_Real(2)));
  EXPECT_EQ(VT_Vector4(static_cast<platform::engine::Vector4>(v)), v);

  VT_Vector4 r = V4(2, -4, 0, 1);
  r.Inverse();
  EXPECT_EQ(RawsOf(r), (Raws4{5000, -2500, 100000000, 10000}));
  VT_Vector4 root = V4(4, 9, 16, 25);
  // Replaces the components with 2, 3, 4 and 5, and these are the input of InvSqrt below. Its
  // results are cut off and not rounded: 1 / sqrt(3) = 0.57735 becomes raw 5773.
  root.Sqrt();
  EXPECT_EQ(root, V4(2, 3, 4, 5));
  root.InvSqrt();
  EXPECT_EQ(RawsOf(root), (Raws4{7071, 5773, 5000, 4472}));
}

TEST(VT_Vector4, ConstantsStayPutWhenACopyIsEdited) {
  // The copy is both normalised and zeroed, so a constant sharing storage with it could not still
  // read (1, 1, 1, 1).
  VT_Vector4 one = VT_Vector4::ONE;
  one.Normalize();
  one.Zero();
  EXPECT_EQ(VT_Vector4::ONE, V4(1, 1, 1, 1));
  EXPECT_EQ(VT_Vector4::NEG_UNIT_Z, V4(0, 0, -1, 0));
}

}  // namespace
