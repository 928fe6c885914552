/*
 * Checks the geometry of single shapes: hull building, bounding boxes, point and ray tests, mass
 * data and the contact code each shape carries. Shapes are built in local coordinates and queried
 * through a Transform, with results written to output structures that a test may reuse between
 * calls. Expected values are small enough to work out by hand. Polygon and edge boxes include a
 * margin of 0.01, whereas circle and chain boxes fit exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/ChainShape.h"
#include "physics/CircleShape.h"
#include "physics/EdgeShape.h"
#include "physics/PolygonShape.h"

namespace physics {
namespace {

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The count is asserted before the loop so that neither array is read past its end. A failed
// assertion leaves only this helper; the calling test carries on.
void ExpectPolygon(const PolygonShape& p, const std::vector<Vector2>& vertices) {
  ASSERT_EQ(p.m_count, static_cast<int>(vertices.size()));
  for (int i = 0; i < p.m_count; ++i) ExpectNear(p.m_vertices[i], vertices[i]);
}

// Besides serving as a plain square, this is the shape a polygon falls back to when its points
// form no usable hull.
const std::vector<Vector2> kUnitBox = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

TEST(PolygonShapeTest, RotatedBoxMatchesItsFigures) {
  PolygonShape box;
  // The sizes are half extents. A quarter turn maps (x, y) to (-y, x), so the corner (-0.5, -0.25)
  // becomes (0.25, -0.5) and, shifted by the centre, (1.25, -0.5). The bottom normal turns the
  // same way and comes first as (1, 0).
  box.SetAsBox(0.5f, 0.25f, {1, 0}, 1.5707964f);
  ExpectPolygon(box, {{1.25f, -0.5f}, {1.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, -0.5f}});
  EXPECT_EQ(box.m_centroid, Vector2(1, 0));
  const Vector2 normals[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) ExpectNear(box.m_normals[i], normals[i]);
}

TEST(PolygonShapeTest, HullOfSquareCornersIsTheSameInAnyOrder) {
  const std::vector<std::vector<Vector2>> orders = {
      {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
      {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}},
      {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}},
  };
  for (const auto& order : orders) {
    PolygonShape p(order);
    // The hull starts at the rightmost point, the lower one on a tie, and runs counter-clockwise.
    // That makes the vertex order independent of the input order, and normal 0 belongs to the edge
    // from vertex 0 to vertex 1.
    ExpectPolygon(p, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}});
    ExpectNear(p.m_centroid, {0, 0});
    ExpectNear(p.m_normals[0], {1, 0});
  }
}

struct DegenerateCase {
  const char* what;
  std::vector<Vector2> points;
};

TEST(PolygonShapeTest, HullInputRules) {
  // A fifth point within the weld distance of a corner is dropped.
  PolygonShape welded(std::vector<Vector2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {1.002f, 1.0f}});
  ExpectPolygon(welded, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}});
  // Only the first eight points count: the far ninth point does not widen the hull.
  std::vector<Vector2> many;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 2.0 * 3.14159265358979 / 8.0;
    many.emplace_back(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
  }
  // If this point were counted, the hull would reach x = 10 and the bound of 1 below would fail.
  many.emplace_back(10.0f, 0.0f);
  PolygonShape capped(many);
  EXPECT_EQ(capped.m_count, 8);
  for (int i = 0; i < capped.m_count; ++i) EXPECT_LE(capped.m_vertices[i].x, 1.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case leaves fewer than three distinct usable points or no area. In the third, 0.001 welds
  // to 0 and 1.001 to 1, so four points shrink to two; in the last, only (0, 1) is finite.
  const DegenerateCase cases[] = {
      {"two points", {{0, 0}, {1, 0}}},
      {"three collinear points", {{0, 0}, {1, 0}, {2, 0}}},
      {"points welded to two", {{0, 0}, {0.001f, 0}, {1, 0}, {1.001f, 0}}},
      {"non-finite points", {{nan, 0}, {1, nan}, {nan, nan}, {0, 1}}},
  };
  for (const auto& c : cases) {
    PolygonShape p(c.points);
    SCOPED_TRACE(c.what);
    ExpectPolygon(p, kUnitBox);
  }
}

TEST(PolygonShapeTest, MassDataOfBoxes) {
  PolygonShape centred(0.5f, 1.0f);
  MassData md;
  centred.ComputeMass(md, 2.0f);
  EXPECT_FLOAT_EQ(md.mass, 4.0f);
  ExpectNear(md.center, {0, 0});
  // The box is 1 by 2, so its mass is 2 * 2 = 4, and a rectangle about its centre has I = m(w² +
  // h²) / 12, here 4 * 5 / 12.
  EXPECT_NEAR(md.I, 4.0f * (1.0f + 4.0f) / 12.0f, 1e-5f);

  PolygonShape offset;
  offset.SetAsBox(0.5f, 0.5f, {2, 0}, 0.0f);
  offset.ComputeMass(md, 1.0f);
  EXPECT_FLOAT_EQ(md.mass, 1.0f);
  ExpectNear(md.center, {2, 0}, 1e-5f);
  // Inertia is taken about the shape's origin, not its centroid: the unit square's own 1/6 plus
  // mass 1 times the squared offset, 2² = 4.
  EXPECT_NEAR(md.I, 1.0f / 6.0f + 4.0f, 1e-4f);
}

TEST(CircleShapeTest, BoxPointAndMass) {
  CircleShape circle({1, 0}, 0.5f);
  Transform xf;
  xf.Set({0, 2}, 0.0f);
  AABB box;
  // The local centre (1, 0) moves to (1, 2), and the box extends by exactly the radius of 0.5 on
  // every side.
  circle.ComputeAABB(box, xf, 0);
  EXPECT_EQ(box.lowerBound, Vector2(0.5f, 1.5f));
  EXPECT_EQ(box.upperBound, Vector2(1.5f, 2.5f));
  EXPECT_TRUE(circle.TestPoint(xf, {1.5f, 2}));  // exactly on the circle
  EXPECT_FALSE(circle.TestPoint(xf, {1.5001f, 2}));

  MassData md;
  circle.ComputeMass(md, 4.0f);
  EXPECT_FLOAT_EQ(md.mass, 3.1415927f);
  EXPECT_EQ(md.center, Vector2(1, 0));
  // A disc has r² / 2 = 0.125 per unit of mass about its centre; the squared offset of 1 shifts
  // that to the shape's origin.
  EXPECT_FLOAT_EQ(md.I, md.mass * (0.125f + 1.0f));
}

TEST(CircleShapeTest, RayCast) {
  CircleShape circle({0, 0}, 1.0f);
  const Transform xf;
  RayCastOutput out;
  EXPECT_TRUE(circle.RayCast(out, {{-3, 0}, {3, 0}, 1.0f}, xf, 0));
  // The ray is 6 long and meets the circle at x = -1 after 2 units. With the limit of 0.3 used
  // below it gets only as far as x = -1.2.
  EXPECT_FLOAT_EQ(out.fraction, 2.0f / 6.0f);
  ExpectNear(out.normal, {-1, 0});
  EXPECT_FALSE(circle.RayCast(out, {{0, 0}, {3, 0}, 1.0f}, xf, 0)) << "starts inside";
  EXPECT_FALSE(circle.RayCast(out, {{-3, 0}, {3, 0}, 0.3f}, xf, 0)) << "stops short";
  EXPECT_FALSE(circle.RayCast(out, {{-3, 2}, {3, 2}, 1.0f}, xf, 0)) << "passes by";
}

TEST(PolygonShapeTest, PointAndRayCast) {
  PolygonShape box(1.0f, 1.0f);
  Transform xf;
  xf.Set({5, 0}, 0.0f);
  EXPECT_TRUE(box.TestPoint(xf, {6, 0.5f}));  // on an edge
  EXPECT_FALSE(box.TestPoint(xf, {6.001f, 0}));
  RayCastOutput out;
  EXPECT_TRUE(box.RayCast(out, {{0, 0}, {10, 0}, 1.0f}, xf, 0));
  // The ray hits the bare face at x = 4, giving 4 / 10. The margin of 0.01 widens only the
  // bounding box checked below, not the surface that rays and points meet.
  EXPECT_FLOAT_EQ(out.fraction, 0.4f);
  ExpectNear(out.normal, {-1, 0});
  EXPECT_FALSE(box.RayCast(out, {{5, 0}, {10, 0}, 1.0f}, xf, 0)) << "starts inside";
  AABB aabb;
  box.ComputeAABB(aabb, xf, 0);
  ExpectNear(aabb.lowerBound, {3.99f, -1.01f});
  ExpectNear(aabb.upperBound, {6.01f, 1.01f});
}

TEST(EdgeShapeTest, OneAndTwoSidedRayCasts) {
  EdgeShape edge;
  // Right side of (0,0)->(1,0) is below it.
  edge.SetOneSided({-1, 0}, {0, 0}, {1, 0}, {2, 0});
  const Transform xf;
  RayCastOutput out;
  EXPECT_FALSE(edge.RayCast(out, {{0.5f, 1}, {0.5f, -1}, 1.0f}, xf, 0)) << "from the left";
  EXPECT_TRUE(edge.RayCast(out, {{0.5f, -1}, {0.5f, 1}, 1.0f}, xf, 0));
  EXPECT_FLOAT_EQ(out.fraction, 0.5f);
  ExpectNear(out.normal, {0, -1});

  EdgeShape twoSided({0, 0}, {1, 0});
  EXPECT_TRUE(twoSided.RayCast(out, {{0.5f, 1}, {0.5f, -1}, 1.0f}, xf, 0));
  // A two-sided edge turns its normal towards the side the ray comes from, so the same edge
  // reports both (0, 1) and (0, -1).
  ExpectNear(out.normal, {0, 1});
  EXPECT_TRUE(twoSided.RayCast(out, {{0.5f, -1}, {0.5f, 1}, 1.0f}, xf, 0));
  ExpectNear(out.normal, {0, -1});
  EXPECT_FALSE(twoSided.RayCast(out, {{1.5f, -1}, {1.5f, 1}, 1.0f}, xf, 0)) << "past the end";

  MassData md;
  twoSided.ComputeMass(md, 5.0f);
  // A segment has no area, so its mass is zero whatever the density, and the centre is the
  // midpoint.
  EXPECT_EQ(md.mass, 0.0f);
  EXPECT_EQ(md.center, Vector2(0.5f, 0));
}

TEST(ChainShapeTest, LoopChildrenAndBoxes) {
  ChainShape chain;
  const std::vector<Vector2> abc = {{0, 0}, {2, 0}, {0, 2}};
  chain.CreateLoop(std::vector<Vector2>{{0, 0}, {1, 0}});
  EXPECT_EQ(chain.m_count, 0) << "fewer than 3 vertices leave it unchanged";
  EXPECT_EQ(chain.GetChildCount(), 0);
  chain.CreateLoop(abc);
  // A loop stores its first vertex again at the end, so three points give four vertices and three
  // edges. The neighbours wrap round: the last point precedes the first, and the second follows
  // the closing vertex.
  ASSERT_EQ(chain.m_count, 4);
  EXPECT_EQ(chain.m_vertices[3], abc[0]);
  EXPECT_EQ(chain.m_prevVertex, abc[2]);
  EXPECT_EQ(chain.m_nextVertex, abc[1]);
  EXPECT_EQ(chain.GetChildCount(), 3);

  const Transform xf;
  AABB chainBox, edgeBox;
  chain.ComputeAABB(chainBox, xf, 0);
  EdgeShape edge({0, 0}, {2, 0});
  edge.ComputeAABB(edgeBox, xf, 0);
  // The chain's box for a child edge has no margin, unlike the box of a standalone edge over the
  // same two points.
  EXPECT_EQ(chainBox.lowerBound, Vector2(0, 0));
  EXPECT_EQ(chainBox.upperBound, Vector2(2, 0));
  ExpectNear(edgeBox.lowerBound, {-0.01f, -0.01f});
  ExpectNear(edgeBox.upperBound, {2.01f, 0.01f});

  EdgeShape child;
  chain.GetChildEdge(child, 0);
  EXPECT_TRUE(child.m_oneSided);
  // In a triangle the vertex before edge 0 and the one after it are the same point, so both
  // neighbours equal abc[2].
  EXPECT_EQ(*child.m_vertex0, abc[2]);
  EXPECT_EQ(*child.m_vertex3, abc[2]);
  EXPECT_EQ(child.m_vertex2, abc[1]);

  RayCastOutput out;
  // The ray comes from above, the left side of the edge from (0, 0) to (2, 0). The extracted child
  // edge is one-sided, yet a ray cast through the chain still hits.
  EXPECT_TRUE(chain.RayCast(out, {{1, 1}, {1, -1}, 1.0f}, xf, 0)) << "chain children are two-sided";
}

// The contact kind a pair gets and the overlap test it takes follow the
// code each shape carries: every kind, however made, and its clone, carry
// their own.
TEST(ShapeTest, EveryKindAndItsCloneCarryTheirContactCode) {
  const CircleShape plainCircle;
  const CircleShape circle({1.0f, 2.0f}, 0.5f);
  const EdgeShape plainEdge;
  const EdgeShape edge({0.0f, 0.0f}, {1.0f, 0.0f});
  const PolygonShape box(1.0f, 2.0f);
  ChainShape chain;
  const Vector2 points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  chain.CreateChain(points, {-1.0f, 0.0f}, {1.0f, 2.0f});
  // The rows hold references to the base class, so the calls dispatch to the real shapes without
  // slicing them.
  const struct {
    const Shape& shape;
    std::uint8_t code;
  } rows[] = {{plainCircle, Shape::Circle}, {circle, Shape::Circle}, {plainEdge, Shape::Edge},
              {edge, Shape::Edge},           {box, Shape::Polygon},   {chain, Shape::Chain}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.shape.ContactMatch(), row.code);
    EXPECT_EQ(row.shape.Clone()->ContactMatch(), row.code);
  }
}

TEST(AABBTest, OverlapContainmentAndRayCast) {
  const AABB a({0, 0}, {1, 1});
  EXPECT_TRUE(a.Intersects(AABB({1, 0}, {2, 1}))) << "shared edge";
  EXPECT_TRUE(a.Intersects(AABB({1, 1}, {2, 2}))) << "shared corner";
  EXPECT_FALSE(a.Intersects(AABB({1.001f, 0}, {2, 1})));
  EXPECT_TRUE(a.Contains(a));
  EXPECT_FLOAT_EQ(a.GetPerimeter(), 4.0f);
  RayCastOutput out;
  EXPECT_TRUE(a.RayCast(out, {{-1, 0.5f}, {3, 0.5f}, 1.0f}));
  // The ray starts at x = -1, is 4 long and enters the box at x = 0, a quarter of the way along.
  EXPECT_FLOAT_EQ(out.fraction, 0.25f);
  EXPECT_EQ(out.normal, Vector2(-1, 0));
  // The ray has no y component, so there is no crossing to compute on that axis; its constant y of
  // 2 lies outside 0 to 1, which settles the miss.
  EXPECT_FALSE(a.RayCast(out, {{-1, 2}, {3, 2}, 1.0f})) << "parallel outside the slab";
  EXPECT_TRUE(a.IsValid());
  EXPECT_FALSE(AABB({0, 0}, {std::numeric_limits<float>::infinity(), 1}).IsValid());
}

}  // namespace
}  // namespace physics
