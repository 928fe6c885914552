/*
 * Checks the geometric queries with cases whose answers can be worked out by hand: distance
 * between shapes, support points, shape casts and time of impact. Small helpers place the shapes
 * and fill in the query inputs, so each test states only positions and expected numbers. One
 * randomized test instead uses the distance query as the reference for the separate circle overlap
 * test, so an error in the query would affect that comparison as well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "physics/CircleShape.h"
#include "physics/Contact.h"
#include "physics/Distance.h"
#include "physics/EdgeShape.h"
#include "physics/Math.h"
#include "physics/PolygonShape.h"
#include "physics/TimeOfImpact.h"

namespace physics {
namespace {

Transform At(float x, float y, float angle = 0.0f) {
  Transform xf;
  xf.Set({x, y}, angle);
  return xf;
}

// Measures child 0 of each shape. Without a cache to reuse, each call starts from a fresh one;
// with one, the query reads and updates the caller's cache, so a second call can start where the
// first ended. With useRadii the result is measured between the rounded surfaces, otherwise
// between the bare vertices and edges.
DistanceOutput Query(const Shape& a, const Transform& xfA, const Shape& b, const Transform& xfB, bool useRadii,
                     SimplexCache* reuse = nullptr) {
  DistanceInput input;
  input.proxyA.Set(a, 0);
  input.proxyB.Set(b, 0);
  input.transformA = xfA;
  input.transformB = xfB;
  input.useRadii = useRadii;
  SimplexCache fresh;
  DistanceOutput output;
  Distance(output, reuse != nullptr ? *reuse : fresh, input);
  return output;
}

TEST(DistanceTest, CirclesJustTouchingAreAtDistanceZero) {
  const CircleShape circle({0, 0}, 0.5f);
  DistanceOutput out = Query(circle, At(0, 0), circle, At(1, 0), true);
  EXPECT_EQ(out.distance, 0.0f);
  EXPECT_EQ(out.pointA, Vector2(0.5f, 0));
  EXPECT_EQ(out.pointB, Vector2(0.5f, 0));
  // A gap of 0.001 separates the surfaces at 0.5 and 0.501. The tolerance is needed because 1.001
  // has no exact float value.
  out = Query(circle, At(0, 0), circle, At(1.001f, 0), true);
  EXPECT_NEAR(out.distance, 0.001f, 1e-6f);
  EXPECT_NEAR(out.pointA.x, 0.5f, 1e-6f);
  EXPECT_NEAR(out.pointB.x, 0.501f, 1e-6f);
}

TEST(DistanceTest, OffsetCircleCentresAreMeasured) {
  const CircleShape offset({1, 0}, 0.5f);
  const CircleShape centred({0, 0}, 0.5f);
  // The first centre lies at 1 and the second at 3, so 2 - 0.5 - 0.5 leaves 1.
  const DistanceOutput out = Query(offset, At(0, 0), centred, At(3, 0), true);
  EXPECT_FLOAT_EQ(out.distance, 1.0f);
}

TEST(DistanceTest, CircleCentreInsideABoxIsAtDistanceZero) {
  const PolygonShape box(1.0f, 1.0f);
  const CircleShape circle({0, 0}, 0.1f);
  const DistanceOutput out = Query(box, At(0, 0), circle, At(0.3f, -0.2f), false);
  EXPECT_EQ(out.distance, 0.0f);
  // Only a triangle can enclose a point, so a search that starts from a single vertex has to add
  // two more.
  EXPECT_GE(out.iterations, 2);
}

// Where the second box stands relative to one at the origin, and the distance expected with radii
// ignored.
struct DistanceCase {
  const char* what;
  float x, y, angle;
  float expected;
};

TEST(DistanceTest, BoxesAndEdgesWithCacheReuse) {
  const PolygonShape box(0.5f, 0.5f);
  const EdgeShape edge({-2, 0}, {2, 0});
  // The boxes reach 0.5 from their centres. Face to face leaves 3 - 0.5 - 0.5 = 2; an offset of 2
  // on both axes leaves a gap of 1 on each, so the square root of 2; turned by 45 degrees the
  // corner reaches 0.7071, which leaves 1.7929.
  const DistanceCase boxCases[] = {
      {"face to face", 3, 0, 0, 2.0f},
      {"corner to corner", 2, 2, 0, 1.4142135f},
      {"rotated corner to face", 3, 0, 0.7853982f, 3.0f - 0.5f - 0.70710677f},
  };
  for (const auto& c : boxCases) {
    SCOPED_TRACE(c.what);
    SimplexCache cache;
    const DistanceOutput first = Query(box, At(0, 0), box, At(c.x, c.y, c.angle), false, &cache);
    EXPECT_NEAR(first.distance, c.expected, 1e-5f);
    ASSERT_GT(cache.count, 0);
    // Copied because the second query writes to the same cache.
    const SimplexCache written = cache;
    const DistanceOutput second = Query(box, At(0, 0), box, At(c.x, c.y, c.angle), false, &cache);
    EXPECT_EQ(second.distance, first.distance);
    EXPECT_EQ(second.pointA, first.pointA);
    EXPECT_LE(second.iterations, first.iterations) << "starts from the cached simplex";
    EXPECT_EQ(cache.count, written.count);
  }
  // Box above an edge: the radii (skins of 0.01 each) come off the gap.
  const DistanceOutput out = Query(edge, At(0, 0), box, At(0.5f, 2.0f), true);
  // The box's lower face is at 2.0 - 0.5 = 1.5 above the edge, so 1.48 is left.
  EXPECT_NEAR(out.distance, 1.5f - 0.02f, 1e-5f);
}

TEST(DistanceTest, SupportTiesPickTheLowerIndex) {
  const PolygonShape box(1.0f, 1.0f);
  DistanceProxy proxy(box, 0);
  // (1,-1) and (1,1) tie along +x.
  EXPECT_EQ(proxy.GetSupport({1, 0}), 1);
  // Along +y the corners (1,1) and (-1,1) tie, and the first of them in index order wins.
  EXPECT_EQ(proxy.GetSupport({0, 1}), 2);
  const CircleShape circle({2, 3}, 1.0f);
  // A circle offers its centre as the only vertex, so every direction gives index 0.
  EXPECT_EQ(DistanceProxy(circle, 0).GetSupport({-1, 0}), 0);
}

TEST(DistanceTest, NearTouchingShapesStopWithinTheIterationCap) {
  PolygonShape octagon;
  Vector2 points[8];
  for (int i = 0; i < 8; ++i) {
    points[i] = Vector2(static_cast<float>(std::cos(i * 0.7853981633974483)),
                        static_cast<float>(std::sin(i * 0.7853981633974483)));
  }
  octagon.Set(points);
  // The turn of 22.5 degrees sets a flat side of the second octagon, 0.924 from its centre,
  // against a corner of the first at 1. The gap is therefore about 2 - 1 - 0.924 = 0.076.
  const DistanceOutput out = Query(octagon, At(0, 0), octagon, At(2.0f, 0.0001f, 0.3926991f), false);
  EXPECT_LE(out.iterations, kMaxDistanceIterations);
  EXPECT_GT(out.distance, 0.0f);
}

// Two circles are tested for overlap without the general query; it must give
// the query's answer at every distance, so the pairs are placed at the sum of
// their radii and then nudged by a few units in the last place, in frames of
// every rotation and at every scale the battle might reach.
TEST(DistanceTest, CircleOverlapTestAgreesWithTheDistanceQueryAtTheBoundary) {
  std::mt19937 random(35u);
  // Keeps 24 random bits, which a float holds exactly, so the result is at least 0 and always
  // below 1.
  auto unit = [&] { return static_cast<float>(random() >> 8) / 16777216.0f; };
  auto nudge = [&](float v) {
    // Gives -8 to 8, so at most one of the two loops runs, and for 0 the value stays untouched.
    const int steps = static_cast<int>(random() % 17u) - 8;
    for (int i = 0; i < steps; ++i) v = std::nextafter(v, HUGE_VALF);
    for (int i = 0; i > steps; --i) v = std::nextafter(v, -HUGE_VALF);
    return v;
  };
  // Radii down to denormal sizes, where the squares of the distance underflow;
  // frames at the origin keep such small distances representable.
  const float radii[] = {0.0f, 1e-44f, 1e-38f, 1e-30f, 0.001f, 0.5f, 2.0f, 3.75f, 1000.0f};
  const float scales[] = {0.0f, 1.0f, 60.0f, 5000.0f};
  const float kTouching = std::bit_cast<float>(std::uint32_t{0x0000000A});
  int touching = 0;
  int apart = 0;
  for (int i = 0; i < 200000; ++i) {
    const float scale = scales[random() % 4u];
    // At scale 0 the local centres must be zero as well; otherwise rounding at ordinary
    // coordinates would swallow radii as small as 1e-44.
    const float offset = scale == 0.0f ? 0.0f : 1.0f;
    const CircleShape a({offset * (unit() - 0.5f), offset * (unit() - 0.5f)}, radii[random() % 9u]);
    const CircleShape b({offset * (unit() - 0.5f), offset * (unit() - 0.5f)}, radii[random() % 9u]);
    const Transform xfA = At(scale * (unit() - 0.5f), scale * (unit() - 0.5f), 7.0f * (unit() - 0.5f));
    Transform xfB = At(0, 0, 7.0f * (unit() - 0.5f));
    // B's centre at the sum of the radii from A's, along a random direction.
    const float direction = 7.0f * unit();
    const Vector2 centreA = Math::Mul(xfA, a.m_p);
    const float reach = a.m_radius + b.m_radius;
    const Vector2 centreB = centreA + Vector2(reach * std::cos(direction), reach * std::sin(direction));
    // The rotated local centre of B, taken while its frame is still at the origin. Subtracting it
    // from the target puts the circle's centre, not the frame's origin, at the wanted distance.
    const Vector2 offsetB = Math::Mul(xfB, b.m_p) - xfB.p;
    xfB.p = {nudge(centreB.x - offsetB.x), nudge(centreB.y - offsetB.y)};

    const bool expected = Query(a, xfA, b, xfB, true).distance < kTouching;
    ASSERT_EQ(Contact::TestOverlap(a, 0, b, 0, xfA, xfB), expected)
        << "case " << i << ": radii " << a.m_radius << ", " << b.m_radius << ", B at " << xfB.p.x << ", " << xfB.p.y;
    (expected ? touching : apart) += 1;
  }
  // Requires more than a quarter of the 200000 cases on each side; otherwise agreement could come
  // from cases that are all alike.
  EXPECT_GT(touching, 50000) << "the cases straddle the boundary";
  EXPECT_GT(apart, 50000);
}

TEST(ShapeCastTest, FindsTheFirstContactAlongTheTranslation) {
  const CircleShape circle({0, 0}, 0.5f);
  ShapeCastInput input;
  input.proxyA.Set(circle, 0);
  input.proxyB.Set(circle, 0);
  input.transformA = At(0, 0);
  input.transformB = At(-5, 0);
  input.translationB = {10, 0};
  ShapeCastOutput out;
  ASSERT_TRUE(ShapeCast(out, input));
  // The circles touch when the centres are 1 apart, so B travels from -5 to -1: 4 of 10 units. The
  // normal points from A towards B.
  EXPECT_NEAR(out.lambda, 0.4f, 0.002f);
  EXPECT_NEAR(out.normal.x, -1.0f, 1e-4f);
  input.translationB = {-10, 0};
  EXPECT_FALSE(ShapeCast(out, input)) << "moving away";
  input.translationB = {2, 0};
  // B ends at -3, still 2 units short of touching.
  EXPECT_FALSE(ShapeCast(out, input)) << "stops short";
  // Centres 0.9 apart are closer than the radii's sum of 1, so the cast hits before any movement.
  input.transformB = At(0.9f, 0);
  EXPECT_TRUE(ShapeCast(out, input)) << "within reach at the start";
  EXPECT_EQ(out.lambda, 0.0f);
}

// A stays at the origin while B moves in a straight line without turning. With tMax at 1 the whole
// motion is searched, and a time is a fraction of it.
TOIInput Sweeping(const Shape& a, const Shape& b, Vector2 startB, Vector2 endB) {
  TOIInput input;
  input.proxyA.Set(a, 0);
  input.proxyB.Set(b, 0);
  input.sweepA.c0 = input.sweepA.c = {0, 0};
  input.sweepB.c0 = startB;
  input.sweepB.c = endB;
  input.tMax = 1.0f;
  return input;
}

TEST(TimeOfImpactTest, SeparatedOverlappedAndHit) {
  const PolygonShape box(0.5f, 0.5f);
  TOIOutput out;
  // B slides past at x = 3 with the gap of 2 unchanged, so the search ends at tMax.
  TOI::TimeOfImpact(out, Sweeping(box, box, {3, 0}, {3, 5}));
  EXPECT_EQ(out.state, TOIOutputState::Separated);
  EXPECT_EQ(out.t, 1.0f);

  TOI::TimeOfImpact(out, Sweeping(box, box, {0.5f, 0}, {0.5f, 0}));
  EXPECT_EQ(out.state, TOIOutputState::Overlapped);
  EXPECT_EQ(out.t, 0.0f);

  // B crosses A from x = -4 to x = 4: contact when the gap closes at x = -1.
  TOI::TimeOfImpact(out, Sweeping(box, box, {-4, 0}, {4, 0}));
  // B has covered 3 of its 8 units when the faces meet, so the tolerance of 0.002 in time stands
  // for 0.016 units.
  EXPECT_EQ(out.state, TOIOutputState::Touching);
  EXPECT_NEAR(out.t, 3.0f / 8.0f, 0.002f);
  // Rebuilds the same motion to place B at the reported time and measure the gap that is left
  // there.
  Sweep b = Sweeping(box, box, {-4, 0}, {4, 0}).sweepB;
  Transform xfB;
  b.GetTransform(xfB, out.t);
  const DistanceOutput gap = Query(box, At(0, 0), box, xfB, false);
  EXPECT_GT(gap.distance, 0.0f) << "the reported time is still apart";
  EXPECT_LT(gap.distance, 0.03f);
}

}  // namespace
}  // namespace physics
