/*
 * Exercises contact generation between pairs of shapes and what is derived from it: world-space
 * normals, separations, contact ids and point states. A test places two shapes with At, lets a
 * collide routine fill a Manifold in local coordinates, and often passes that to WorldManifold
 * with the same transforms and the shapes' radii. Several tests reuse one manifold, so they also
 * show that a miss resets pointCount to zero.
 */
#include <gtest/gtest.h>

#include "physics/CircleShape.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/EdgeShape.h"
#include "physics/Manifold.h"
#include "physics/PolygonShape.h"

namespace physics {
namespace {

Transform At(float x, float y, float angle = 0.0f) {
  Transform xf;
  xf.Set({x, y}, angle);
  return xf;
}

// Touching counts as contact: centres 2 apart equal the radii 1 + 1, while 2.0001 is already a
// miss.
TEST(NarrowPhaseTest, CirclesTouchAtTheSumOfTheirRadii) {
  const CircleShape unit({0, 0}, 1.0f);
  Manifold m;
  Collision::CollideCircles(m, unit, At(0, 0), unit, At(2, 0));
  ASSERT_EQ(m.pointCount, 1);
  EXPECT_EQ(m.type, ManifoldType::Circles);
  EXPECT_EQ(m.points[0].id.key(), 0u);
  Collision::CollideCircles(m, unit, At(0, 0), unit, At(2.0001f, 0));
  EXPECT_EQ(m.pointCount, 0);
}

// With the centres in one place there is no direction to normalize, so the normal falls back to
// (1, 0). The separation is the distance 0 less both radii, -2.
TEST(NarrowPhaseTest, CoincidentCirclesKeepTheFallbackNormal) {
  const CircleShape unit({0, 0}, 1.0f);
  Manifold m;
  Collision::CollideCircles(m, unit, At(3, 3), unit, At(3, 3));
  WorldManifold wm;
  wm.Initialize(m, At(3, 3), 1.0f, At(3, 3), 1.0f);
  EXPECT_EQ(wm.normal, Vector2(1, 0));
  EXPECT_FLOAT_EQ(wm.separations[0], -2.0f);
}

TEST(NarrowPhaseTest, CircleCentreInsideABoxUsesTheFaceOfLargestSeparation) {
  const PolygonShape box(1.0f, 1.0f);
  const CircleShape circle({0, 0}, 0.1f);
  Manifold m;
  // The centre lies 0.3 behind the right face and 0.8 behind the top one. The largest separation,
  // -0.3, picks the right face, whose midpoint (1, 0) becomes the local point.
  Collision::CollidePolygonAndCircle(m, box, At(0, 0), circle, At(0.7f, 0.2f));
  ASSERT_EQ(m.pointCount, 1);
  EXPECT_EQ(m.type, ManifoldType::FaceA);
  EXPECT_EQ(m.localNormal, Vector2(1, 0));
  EXPECT_EQ(m.localPoint, Vector2(1, 0));
  // Beside a corner the normal points from the corner to the centre.
  Collision::CollidePolygonAndCircle(m, box, At(0, 0), circle, At(1.05f, 1.05f));
  ASSERT_EQ(m.pointCount, 1);
  // The centre is about 0.071 from the corner (1, 1), within the circle's radius of 0.1; at (1.2,
  // 1.2) it is about 0.283 away and misses.
  EXPECT_EQ(m.localPoint, Vector2(1, 1));
  EXPECT_NEAR(m.localNormal.x, 0.70710677f, 1e-6f);
  Collision::CollidePolygonAndCircle(m, box, At(0, 0), circle, At(1.2f, 1.2f));
  EXPECT_EQ(m.pointCount, 0);
}

TEST(NarrowPhaseTest, StackedBoxesGiveTwoPointsWithTheOverlapAsSeparation) {
  const PolygonShape box(0.5f, 0.5f);
  PolygonAndPolygonCollider collider;
  Manifold m;
  collider.Collide(m, box, At(0, 0), box, At(0.05f, 0.9f));
  ASSERT_EQ(m.pointCount, 2);
  EXPECT_TRUE(m.type == ManifoldType::FaceA || m.type == ManifoldType::FaceB);
  WorldManifold wm;
  wm.Initialize(m, At(0, 0), box.m_radius, At(0.05f, 0.9f), box.m_radius);
  // The half heights add up to 1 and the centres are 0.9 apart, so the boxes overlap by 0.1. The
  // world separation also takes off both polygon radii, 0.01 each.
  EXPECT_NEAR(wm.separations[0], -0.1f - 0.02f, 1e-5f);
  EXPECT_NEAR(wm.separations[1], -0.1f - 0.02f, 1e-5f);
  EXPECT_NEAR(wm.normal.y, 1.0f, 1e-6f) << "from A to B";
  // Apart by more than the skins: nothing.
  collider.Collide(m, box, At(0, 0), box, At(0, 1.03f));
  EXPECT_EQ(m.pointCount, 0);
}

TEST(NarrowPhaseTest, FaceBManifoldsPointFromAToB) {
  // A small box under a wide one: the wide box's face is the reference (B).
  const PolygonShape small(0.2f, 0.2f);
  const PolygonShape wide(2.0f, 0.2f);
  PolygonAndPolygonCollider collider;
  Manifold m;
  collider.Collide(m, small, At(0, 0), wide, At(0.3f, 0.35f, 0.1f));
  ASSERT_GT(m.pointCount, 0);
  ASSERT_EQ(m.type, ManifoldType::FaceB);
  WorldManifold wm;
  wm.Initialize(m, At(0, 0), small.m_radius, At(0.3f, 0.35f, 0.1f), wide.m_radius);
  // The reference face belongs to B and looks down at A, so the world normal has to be flipped to
  // keep the A to B direction. With a tilt of 0.1 its y is about 0.995.
  EXPECT_GT(wm.normal.y, 0.9f);
}

TEST(NarrowPhaseTest, EdgeWithoutGhostsCollidesFromTheBack) {
  // The right normal of (-1,0)->(1,0) points down; a box above is behind it.
  const EdgeShape edge({-1, 0}, {1, 0});
  const PolygonShape box(0.25f, 0.25f);
  EdgeAndPolygonCollider collider;
  Manifold m;
  // The box reaches from -0.05 to 0.45 and so crosses the edge. The normal follows the side of the
  // box's centre, which is why the mirrored placement below gives (0, -1).
  collider.Collide(m, edge, At(0, 0), box, At(0, 0.2f));
  ASSERT_EQ(m.pointCount, 2);
  EXPECT_EQ(m.type, ManifoldType::FaceA);
  EXPECT_EQ(m.localNormal, Vector2(0, 1));
  collider.Collide(m, edge, At(0, 0), box, At(0, -0.2f));
  ASSERT_EQ(m.pointCount, 2);
  EXPECT_EQ(m.localNormal, Vector2(0, -1));
  collider.Collide(m, edge, At(0, 0), box, At(0, 1.0f));
  EXPECT_EQ(m.pointCount, 0);
}

TEST(NarrowPhaseTest, EdgeAndCircleRegionsAndGhosts) {
  EdgeShape edge({0, 0}, {2, 0});
  const CircleShape circle({0, 0}, 0.5f);
  Manifold m;
  Collision::CollideEdgeAndCircle(m, edge, At(0, 0), circle, At(1, 0.4f));
  ASSERT_EQ(m.pointCount, 1);
  EXPECT_EQ(m.type, ManifoldType::FaceA);
  // The low byte of the key is the index on A and the third byte marks a face. The end vertex hit
  // further down gives plain 1, the index of the edge's second vertex.
  EXPECT_EQ(m.points[0].id.key(), 0x00010000u);
  EXPECT_EQ(m.localNormal, Vector2(0, 1));
  // The centre projects beyond the end (2, 0), so that vertex is the closest feature, about 0.316
  // away and inside the radius of 0.5.
  Collision::CollideEdgeAndCircle(m, edge, At(0, 0), circle, At(2.3f, 0.1f));
  ASSERT_EQ(m.pointCount, 1);
  EXPECT_EQ(m.type, ManifoldType::Circles);
  EXPECT_EQ(m.localPoint, Vector2(2, 0));
  EXPECT_EQ(m.points[0].id.key(), 1u);
  // With a following edge that continues straight on, that edge owns the contact.
  edge.Set({-2, 0}, {0, 0}, {2, 0}, {4, 0});
  Collision::CollideEdgeAndCircle(m, edge, At(0, 0), circle, At(2.3f, 0.1f));
  EXPECT_EQ(m.pointCount, 0);
}

TEST(NarrowPhaseTest, ClipSegmentToLineKeepsTheInsideAndTheCrossing) {
  std::array<ClipVertex, 2> in{};
  in[0].v = {-1, 0};
  in[1].v = {1, 0};
  in[0].id.cf.indexB = 7;
  std::array<ClipVertex, 2> out{};
  // Points with x up to 0.5 are kept. The signed distances are -1.5 and 0.5, so the crossing lies
  // 0.75 of the way along, at -1 + 0.75 * 2 = 0.5. The new point takes the passed index 3 for A
  // and inherits indexB from the first input vertex.
  EXPECT_EQ(Collision::ClipSegmentToLine(out, in, {1, 0}, 0.5f, 3), 2);
  EXPECT_EQ(out[0].v, Vector2(-1, 0));
  EXPECT_EQ(out[1].v, Vector2(0.5f, 0));
  EXPECT_EQ(out[1].id.cf.indexA, 3);
  EXPECT_EQ(out[1].id.cf.indexB, 7);
  EXPECT_EQ(out[1].id.cf.typeB, ContactFeatureType::Face);
  // With the offset at -2 both ends are outside, at distances 1 and 3, so nothing is written as a
  // result.
  EXPECT_EQ(Collision::ClipSegmentToLine(out, in, {1, 0}, -2.0f, 3), 0);
}

TEST(NarrowPhaseTest, PointStatesMatchPointsByKey) {
  Manifold two;
  two.pointCount = 2;
  two.points[0].id.key(0x01000002u);
  two.points[1].id.key(0x00010003u);
  std::array<PointState, 2> s1{}, s2{};
  Global::GetPointStates(s1, s2, two, two);
  EXPECT_EQ(s1, (std::array<PointState, 2>{PointState::Persist, PointState::Persist}));
  EXPECT_EQ(s2, (std::array<PointState, 2>{PointState::Persist, PointState::Persist}));
  // The first array describes the old points and the second the new ones. Against an empty
  // manifold the old points are removed, and the new side has no points to report.
  Global::GetPointStates(s1, s2, two, Manifold());
  EXPECT_EQ(s1, (std::array<PointState, 2>{PointState::Remove, PointState::Remove}));
  EXPECT_EQ(s2, (std::array<PointState, 2>{PointState::Null, PointState::Null}));
  ContactID id;
  id.key(0x04030201u);
  EXPECT_EQ(id.cf.indexA, 1);
  EXPECT_EQ(id.cf.indexB, 2);
}

}  // namespace
}  // namespace physics
