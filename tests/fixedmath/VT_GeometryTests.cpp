/*
 * Pins the results of the geometry helpers at their limits: touching, one step outside, parallel,
 * zero scale. Calls that write through a reference run ahead of the large edge-case table, which
 * then compares what they left behind; the smaller tests probe the other side of the same limits.
 * Inputs are built in whole units or in raw units, 10000 raw to one unit, so a limit can be missed
 * by 0.0001. Some helpers read a box size as a half size and others as a full size, so the same
 * vector can describe different boxes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixedmath/FixedTestSupport.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Quaternion.h"
#include "fixedmath/VT_Vector3.h"

namespace {

using fixedtest::Raw;
using fixedtest::Raws3;
using fixedtest::RawsOf;
using fixedtest::V3;
using VT_MathI::VT_Quaternion;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector3;
using L = VT_MathI::VT_MathLib;

VT_Vector3 RawV3(std::int64_t x, std::int64_t y, std::int64_t z) { return {Raw(x), Raw(y), Raw(z)}; }

TEST(VT_Geometry, EdgeCases) {
  using fixedtest::Edge;
  const VT_Vector3 extent = V3(1, 1, 1);
  const VT_Vector3 apex = VT_Vector3::ZERO, dir = V3(0, 0, 10);  // radius 10 along +z
  // Starts at raw -1, a value outside a segment's 0 to 1 range, so a write by the call shows.
  VT_Real t = Raw(-1);
  // The diagonals of a 2 x 2 square meet at (1, 1), halfway along the first, hence the t of 0.5,
  // raw 5000.
  const bool crossing = L::IntersectLineAndLine(V3(0, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 0, 0), t);
  VT_Real unwritten = Raw(-1);
  const bool parallel = L::IntersectLineAndLine(V3(0, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(2, 1, 0), unwritten);
  // The segments share only the end point (2, 2, 0), which does not count as a crossing. This call
  // reuses the parallel case's variable, so its raw -1 afterwards shows that neither call wrote.
  const bool touching = L::IntersectLineAndLine(V3(0, 0, 0), V3(2, 2, 0), V3(2, 2, 0), V3(4, 0, 0), unwritten);
  VT_Quaternion rotation;
  rotation.FromEulerAngle(VT_Real(0), VT_Real(30), VT_Real(0));
  // The scale is 2, 0.5 and 1, different on each axis, so mixing up axes or the order of scaling
  // and turning would spoil the round trip.
  const VT_Vector3 scale = RawV3(20000, 5000, 10000), origin = V3(10, 0, -4), point = V3(3, 2, 1);
  // The two calls take their arguments in different orders: the origin comes last on the way out
  // and second on the way back. Each step loses digits, so the table allows 50 raw, 0.005.
  const VT_Vector3 back =
      L::ParentToNodeSpace(L::NodeToParentSpace(point, rotation, scale, origin), origin, rotation, scale);
  VT_Vector3 limited = V3(3, 4, 0), unlimited = V3(3, 4, 0);
  // The length of (3, 4, 0) is 5, so a limit of 2.5 halves the vector to (1.5, 2, 0), while a
  // limit of 10 leaves it alone.
  L::MaxLength(limited, Raw(25000));
  L::MaxLength(unlimited, VT_Real(10));

  fixedtest::ExpectTable({
      Edge("InRange on original + size", L::InRange(V3(3, 3, 3), V3(1, 1, 1), V3(2, 2, 2)), true),
      Edge("GetDegree(0, 1, 1, 0)", L::GetDegree(VT_Real(0), VT_Real(1), VT_Real(1), VT_Real(0)), VT_Real(90)),
      Edge("GetDegree either side of -x wraps to a small turn", L::GetDegree(VT_Real(-1), Raw(-1), VT_Real(-1), Raw(1)),
           Raw(116)),
      Edge("GetAngle of equal directions", L::GetAngle(VT_Real(3), VT_Real(4), VT_Real(3), VT_Real(4)), VT_Real(0)),
      Edge("MinDistanceToRect inside the box", L::MinDistanceToRect(V3(1, -1, 0), VT_Vector3::ZERO, V3(2, 2, 2)),
           VT_Vector3::ZERO),
      Edge("MinDistanceToRect of (-5, 0, 0)", L::MinDistanceToRect(V3(-5, 0, 0), VT_Vector3::ZERO, V3(2, 2, 2)),
           V3(-3, 0, 0)),
      Edge("IntersectRectCircle touching a face", L::IntersectRectCircle(VT_Vector3::ZERO, V3(2, 2, 2), V3(3, 0, 0), VT_Real(2)),
           true),
      Edge("IntersectRectLine wholly inside",
           L::IntersectRectLine(VT_Vector3::ZERO, extent, RawV3(-5000, 0, 2000), RawV3(5000, 0, -2000)), true),
      Edge("IntersectRectLine parallel one raw unit outside",
           L::IntersectRectLine(VT_Vector3::ZERO, extent, RawV3(-5000, 0, 10001), RawV3(5000, 0, 10001)), false),
      Edge("IntersectRectSector straight ahead",
           L::IntersectRectSector(V3(0, 0, 5), V3(1, 1, 1), apex, dir, VT_Real(60)), true),
      // The box's nearest point lies 45 degrees off, outside the half angle of 30,
      // but the sector's edge at 30 degrees runs through the box.
      Edge("IntersectRectSector crossed by an edge",
           L::IntersectRectSector(V3(3, 0, 5), V3(2, 2, 6), apex, dir, VT_Real(60)), true),
      Edge("IntersectRectSector beyond the radius",
           L::IntersectRectSector(V3(0, 0, 20), V3(1, 1, 1), apex, dir, VT_Real(60)), false),
      Edge("IntersectLineAndLine of the diagonals", crossing, true),
      Edge("its t", t, Raw(5000)),
      Edge("parallel segments", parallel, false),
      Edge("touching segments", touching, false),
      Edge("t is not written without a crossing", unwritten, Raw(-1)),
      Edge("ClosestPointToLine before the start", L::ClosestPointToLine(V3(-3, 1, 0), V3(0, 0, 0), V3(4, 0, 0)),
           V3(0, 0, 0)),
      Edge("ClosestPointToLine past the end", L::ClosestPointToLine(V3(9, 1, 0), V3(0, 0, 0), V3(4, 0, 0)), V3(4, 0, 0)),
      Edge("NodeToParentSpace then back, within 50 raw", fixedtest::Within(RawsOf(back), RawsOf(point), 50), true),
      Edge("MaxLength of (3, 4, 0) to 2.5", limited, RawV3(15000, 20000, 0)),
      Edge("MaxLength of (3, 4, 0) to 10", unlimited, V3(3, 4, 0)),
      Edge("GetDegreeCircleTangentToAxis at 2, radius 1: about 30",
           L::GetDegreeCircleTangentToAxis(VT_Vector3::ZERO, V3(2, 0, 0), VT_Real(1)), Raw(299313)),
  });
}

// The difference is signed, from the first direction to the second: (1, 0) to (0, 1) is -90, and
// the reverse in the table is +90.
TEST(VT_Geometry, DirectionDifferences) {
  EXPECT_EQ(L::GetDegree(VT_Real(1), VT_Real(0), VT_Real(0), VT_Real(1)), VT_Real(-90));
  EXPECT_EQ(L::GetAngle(VT_Real(-1), Raw(-1), VT_Real(-1), Raw(1)).Raw(), 2);
  EXPECT_EQ(L::GetDegreeAppr(VT_Real(0), VT_Real(1), VT_Real(1), VT_Real(0)), VT_Real(90));
  // The approximate form lands on 15707, one raw unit below HALF_PI, so it must not be compared
  // with that constant.
  EXPECT_EQ(L::GetAngleAppr(VT_Real(0), VT_Real(1), VT_Real(1), VT_Real(0)).Raw(), 15707);
}

TEST(VT_Geometry, RotationAndTangent) {
  // An exact turn would give (10000, 0, 0); the extra 11 and 44 raw come from the approximated
  // sine and cosine and are part of the expected digits.
  EXPECT_EQ(RawsOf(L::RotateVector(VT_Vector3::UNIT_Z, VT_Real(90))), (Raws3{10011, 0, 44}));
  // The form with one angle turns about y, so it must agree digit for digit with pitch 0, yaw 90,
  // roll 0.
  EXPECT_EQ(L::RotateVector(VT_Vector3::UNIT_Z, VT_Real(90)),
            L::RotateVector(VT_Vector3::UNIT_Z, VT_Real(0), VT_Real(90), VT_Real(0)));
  // Seen from inside the circle: about 90 degrees.
  EXPECT_EQ(L::GetDegreeCircleTangentToAxis(VT_Vector3::ZERO, VT_Vector3::ZERO, VT_Real(1)).Raw(), 900001);
}

TEST(VT_Geometry, BoxTests) {
  // The upper bound is 1 + 2 = 3 and belongs to the range: raw 30000 on every axis passes in the
  // table, and 30001 on one axis fails here.
  EXPECT_FALSE(L::InRange(RawV3(30001, 30000, 30000), V3(1, 1, 1), V3(2, 2, 2)));
  // The size acts as a half size here, and the result keeps its sign per axis: 5 - 2 = 3, -4 + 2 =
  // -2, 7 - 2 = 5.
  EXPECT_EQ(L::MinDistanceToRect(V3(5, -4, 7), VT_Vector3::ZERO, V3(2, 2, 2)), V3(3, -2, 5));

  // The size is a full size here, so the face lies at x = 1. The centre at 3.0001 is 2.0001 away,
  // just over the radius of 2.
  EXPECT_FALSE(L::IntersectRectCircle(VT_Vector3::ZERO, V3(2, 2, 2), RawV3(30001, 0, 0), VT_Real(2)));

  // Taken as a half size, so the box spans -1 to 1 on each axis.
  const VT_Vector3 extent = V3(1, 1, 1);
  EXPECT_TRUE(L::IntersectRectLine(VT_Vector3::ZERO, extent, V3(-3, 0, 0), V3(3, 0, 0))) << "through the box";
  // Along this segment x + z stays 3, while the box reaches at most 1 + 1 = 2 at its corner.
  EXPECT_FALSE(L::IntersectRectLine(VT_Vector3::ZERO, extent, V3(0, 0, 3), V3(3, 0, 0))) << "past a corner";
}

TEST(VT_Geometry, SectorAgainstBox) {
  const VT_Vector3 apex = VT_Vector3::ZERO;
  const VT_Vector3 dir = V3(0, 0, 10);  // radius 10 along +z
  // The angle is the whole opening, so the edge lies 10 degrees off the axis and reaches x = 10
  // sin 10, about 1.74. The box starts at x = 2 and is missed.
  EXPECT_FALSE(L::IntersectRectSector(V3(3, 0, 5), V3(2, 2, 6), apex, dir, VT_Real(20)));
  EXPECT_TRUE(L::IntersectRectSector(V3(-3, 0, 5), V3(2, 2, 6), apex, dir, VT_Real(60))) << "the other edge";
}

TEST(VT_Geometry, Segments) {
  struct Row {
    const char* what;
    VT_Vector3 a, b, c, d;
  };
  const Row noCrossing[] = {
      {"apart", V3(0, 0, 0), V3(1, 1, 0), V3(3, 0, 0), V3(4, -1, 0)},
      // The areas' product falls below 0.0001: too small to count as a crossing.
      {"crossing but 0.02 long", RawV3(0, 0, 0), RawV3(200, 200, 0), RawV3(0, 200, 0), RawV3(200, 0, 0)},
  };
  for (const Row& r : noCrossing) {
    // Reset for each row, so a write in one row cannot hide in the next.
    VT_Real t = Raw(-1);
    EXPECT_FALSE(L::IntersectLineAndLine(r.a, r.b, r.c, r.d, t)) << r.what;
    EXPECT_EQ(t.Raw(), -1) << r.what << ": t is not written";
  }
  // The value is twice the triangle's true area of 0.5, and its sign gives the winding.
  EXPECT_EQ(L::Signed2DTriangleArea(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)), VT_Real(1)) << "counter-clockwise";
  EXPECT_EQ(L::Signed2DTriangleArea(V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0)), VT_Real(-1));

  const VT_Vector3 a = V3(0, 0, 0), b = V3(4, 0, 0);
  EXPECT_EQ(L::ClosestPointToLine(V3(1, 5, 0), a, b), V3(1, 0, 0));
  // The centre lies 3 above the segment: a radius of exactly 3 touches and counts, and one raw
  // unit less does not.
  EXPECT_TRUE(L::IntersectCircleLine(V3(2, 0, 3), VT_Real(3), a, b));
  EXPECT_FALSE(L::IntersectCircleLine(V3(2, 0, 3), Raw(29999), a, b));
}

// A scale of 0 is replaced by raw 1 as the divisor: 3 raw / 1 raw is 3, raw 30000.
TEST(VT_Geometry, ZeroScaleDividesByRawOne) {
  EXPECT_EQ(L::ParentToNodeSpace(RawV3(0, 3, 0), VT_Vector3::ZERO, VT_Quaternion::IDENTITY, VT_Vector3::ZERO).y.Raw(),
            30000);
}

// The length is exactly 5, the case between the table's shortened and untouched vectors.
TEST(VT_Geometry, MaxLengthKeepsAVectorAtTheLimit) {
  VT_Vector3 exact = V3(3, 4, 0);
  L::MaxLength(exact, VT_Real(5));
  EXPECT_EQ(exact, V3(3, 4, 0)) << "not longer than the limit";
}

}  // namespace
