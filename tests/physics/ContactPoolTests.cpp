/*
 * Checks the life of a contact from the step that creates it, through the world's list, to the
 * pool it enters when a body is destroyed. Besides reuse, the size limit and the pairs that get no
 * contact, it pins the order in which a step visits the list, read from the events sent to a
 * recording listener. Contacts appear and vanish only through Step and DestroyBody, so each test
 * steps before it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/WorldTestSupport.h"
#include "physics/ChainShape.h"
#include "physics/EdgeShape.h"

namespace physics {
namespace {

using testing::AddBox;
using testing::AddCircle;

TEST(ContactPoolTest, DestroyedContactsAreReusedWhicheverOrderTheirPairArrives) {
  World world(Vector2(0, 0));
  ContactManager& manager = world.GetContactManager();
  // The box is created first, so its proxy id is lower: the pair arrives as
  // (polygon, circle).
  AddBox(world, "box", {0, 0}, 0.5f, 0.5f);
  Body* circle = AddCircle(world, "circle", {0.5f, 0});
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 1);
  // Kept only to compare addresses later; after the circle is destroyed this contact sits in the
  // pool and is no longer in the list.
  Contact* first = world.GetContactList();
  EXPECT_EQ(first->GetFixtureA()->GetShape()->ContactMatch(), Shape::Polygon);
  world.DestroyBody(circle);
  EXPECT_EQ(manager.PooledCount(ContactManager::PolygonCircle), 1u);

  // Now a circle with a lower proxy id than a new box: (circle, polygon).
  Body* early = AddCircle(world, "early", {10, 0});
  // Changing the fixture after creation but before the contact exists shows that friction and
  // restitution are mixed afresh when a pooled contact is taken.
  early->GetFixtureList()->SetFriction(0.5f);
  early->GetFixtureList()->SetRestitution(0.25f);
  Body* late = AddBox(world, "late", {20, 0}, 0.5f, 0.5f);
  ASSERT_LT(early->GetFixtureList()->GetProxy(0).proxyId, late->GetFixtureList()->GetProxy(0).proxyId);
  late->SetTransform({10.5f, 0}, 0.0f);
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 1);
  EXPECT_EQ(world.GetContactList(), first) << "taken from the pool, not built anew";
  // The pair arrives as circle then polygon, yet the contact holds them as polygon then circle,
  // which is why the PolygonCircle pool could serve it.
  EXPECT_EQ(world.GetContactList()->GetFixtureA()->GetBody(), late) << "fixture A carries the polygon";
  EXPECT_EQ(world.GetContactList()->GetFriction(), Settings::MixFriction(0.2f, 0.5f)) << "mixed like a new one";
  EXPECT_EQ(world.GetContactList()->GetRestitution(), 0.25f);
  EXPECT_EQ(manager.PooledCount(ContactManager::PolygonCircle), 0u);
  EXPECT_EQ(manager.PooledCount(ContactManager::CirclePolygon), 0u);
}

// The step updates the contacts in the list's order (newest first), also once
// contacts have gone from the middle of the list and new ones have joined it.
TEST(ContactPoolTest, StepReachesContactsInListOrderAfterRemovalsAndAdditions) {
  World world(Vector2(0, 0));
  testing::RecordingListener listener;
  world.SetContactListener(&listener);
  Body* hub = AddCircle(world, "hub", {0, 0}, 2.0f);
  static const char* const kNames[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"};
  std::vector<Body*> spokes;
  // Round the hub, touching it, and far enough apart that they touch nothing else.
  const auto addSpoke = [&](int i) {
    // Neighbouring centres are 4 * sin(0.35), about 1.37, apart, well over the 0.5 that two spokes
    // need to touch. The last angle is 4.9, short of a full turn of 6.28, so s7 does not come
    // round to s0.
    const float angle = static_cast<float>(i) * 0.7f;
    spokes.push_back(AddCircle(world, kNames[i], {2.0f * std::cos(angle), 2.0f * std::sin(angle)}, 0.25f));
  };
  for (int i = 0; i < 6; ++i) addSpoke(i);
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 6);
  // With six contacts made in one step, taking out s1 and s4 is meant to leave gaps inside the
  // list rather than at its ends.
  world.DestroyBody(spokes[1]);
  world.DestroyBody(spokes[4]);
  addSpoke(6);
  addSpoke(7);
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 6);

  std::vector<std::string> expected;
  // The order has to be copied before the hub moves, since the next step empties the list.
  for (Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    // Only a touching contact reports an end, so one that is not touching would make the expected
    // list too long.
    ASSERT_TRUE(c->IsTouching());
    expected.push_back(std::string("end ") + testing::NameOf(c->GetFixtureA()) + " " +
                       testing::NameOf(c->GetFixtureB()));
  }
  // Drops the begin events of the earlier steps, leaving just the ends to compare.
  listener.events.clear();
  // Moving the hub breaks all six contacts within a single step, so the order of the end events is
  // the order in which that step visited them.
  hub->SetTransform({100, 100}, 0.0f);
  world.Step(0.1f, 3, 3);
  EXPECT_EQ(listener.events, expected);
  EXPECT_EQ(world.GetContactCount(), 0);
}

TEST(ContactPoolTest, PoolIsBoundedPerKind) {
  World world(Vector2(0, 0));
  std::vector<Body*> movers;
  for (int i = 0; i < 1100; ++i) {
    AddCircle(world, "still", {i * 3.0f, 0});
    movers.push_back(AddCircle(world, "mover", {i * 3.0f + 0.5f, 0}));
  }
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 1100);
  for (Body* b : movers) world.DestroyBody(b);
  EXPECT_EQ(world.GetContactCount(), 0);
  // 1100 contacts are released at once, and the count stops at the limit instead of growing with
  // them.
  EXPECT_EQ(world.GetContactManager().PooledCount(ContactManager::CircleCircle), ContactManager::MaxPooledPerKind);
}

TEST(ContactPoolTest, UnsupportedPairsGetNoContact) {
  World world(Vector2(0, 0));
  BodyDef def;
  def.type = BodyType::Kinematic;
  Body* a = world.CreateBody(def);
  Body* b = world.CreateBody(def);
  EdgeShape edge({-1, 0}, {1, 0});
  a->CreateFixture(edge, 0.0f);
  b->CreateFixture(edge, 0.0f);
  world.Step(0.1f, 3, 3);
  EXPECT_EQ(world.GetContactCount(), 0);
}

TEST(ContactPoolTest, ChainChildrenPairWithCirclesOnePerChild) {
  World world(Vector2(0, 0));
  testing::RecordingListener listener;
  world.SetContactListener(&listener);
  BodyDef def;
  Body* ground = world.CreateBody(def);
  ChainShape chain;
  const Vector2 vs[] = {{-2, 0}, {0, 0}, {2, 0}};
  chain.CreateChain(vs, {-3, 0}, {3, 0});
  ground->CreateFixture(chain, 0.0f);
  EXPECT_EQ(ground->GetFixtureList()->GetProxyCount(), 2);
  AddCircle(world, "ball", {0, 0.4f});
  // The ball sits above the vertex at the origin that both edges share, so each edge's proxy forms
  // its own pair with the same circle.
  world.Step(0.1f, 3, 3);
  EXPECT_EQ(world.GetContactCount(), 2) << "the ball's box meets both children";
  EXPECT_EQ(listener.events.size(), 2u);
}

}  // namespace
}  // namespace physics
