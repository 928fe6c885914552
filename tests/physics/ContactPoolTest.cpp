/*
 * Steps small worlds and checks which overlapping pairs get a contact and what becomes of the
 * contact once a body is destroyed. A destroyed contact goes into a pool for its kind of pair, and
 * a later pair takes it out again, even if its fixtures arrive in the opposite order. The checks
 * read the world's contact list and the manager's pool counts, which change through Step and
 * DestroyBody.
 */
#include <gtest/gtest.h>

#include "WorldTestSupport.h"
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
  Contact* first = world.GetContactList();
  EXPECT_EQ(first->GetFixtureA()->GetShape()->ContactMatch(), Shape::Polygon);
  world.DestroyBody(circle);
  EXPECT_EQ(manager.PooledCount(ContactManager::PolygonCircle), 1u);

  // Now a circle with a lower proxy id than a new box: (circle, polygon).
  Body* early = AddCircle(world, "early", {10, 0});
  // Set before the step that makes the contact, so a reused contact that kept its earlier mixed
  // values would fail the checks below.
  early->GetFixtureList()->SetFriction(0.5f);
  early->GetFixtureList()->SetRestitution(0.25f);
  Body* late = AddBox(world, "late", {20, 0}, 0.5f, 0.5f);
  // Guards the set-up: with the ids the other way round the pair would arrive polygon first again
  // and the swap would go untested.
  ASSERT_LT(early->GetFixtureList()->GetProxy(0).proxyId, late->GetFixtureList()->GetProxy(0).proxyId);
  // Created 10 units away and moved only now, so the order of creation decides the ids and the
  // move decides the overlap.
  late->SetTransform({10.5f, 0}, 0.0f);
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 1);
  EXPECT_EQ(world.GetContactList(), first) << "taken from the pool, not built anew";
  EXPECT_EQ(world.GetContactList()->GetFixtureA()->GetBody(), late) << "fixture A carries the polygon";
  EXPECT_EQ(world.GetContactList()->GetFriction(), Settings::MixFriction(0.2f, 0.5f)) << "mixed like a new one";
  EXPECT_EQ(world.GetContactList()->GetRestitution(), 0.25f);
  // Zero in both kinds: the contact left the pool it was put in, and nothing was filed under the
  // swapped kind.
  EXPECT_EQ(manager.PooledCount(ContactManager::PolygonCircle), 0u);
  EXPECT_EQ(manager.PooledCount(ContactManager::CirclePolygon), 0u);
}

TEST(ContactPoolTest, PoolIsBoundedPerKind) {
  World world(Vector2(0, 0));
  std::vector<Body*> movers;
  for (int i = 0; i < 1100; ++i) {
    AddCircle(world, "still", {i * 3.0f, 0});
    // Each mover overlaps its own partner, while the next one is 2.5 units further on, so 1100
    // couples make exactly 1100 contacts.
    movers.push_back(AddCircle(world, "mover", {i * 3.0f + 0.5f, 0}));
  }
  world.Step(0.1f, 3, 3);
  ASSERT_EQ(world.GetContactCount(), 1100);
  for (Body* b : movers) world.DestroyBody(b);
  EXPECT_EQ(world.GetContactCount(), 0);
  // The equality needs a limit of no more than 1100; contacts beyond it are not kept.
  EXPECT_EQ(world.GetContactManager().PooledCount(ContactManager::CircleCircle), ContactManager::MaxPooledPerKind);
}

TEST(ContactPoolTest, UnsupportedPairsGetNoContact) {
  World world(Vector2(0, 0));
  BodyDef def;
  def.type = BodyType::Kinematic;
  Body* a = world.CreateBody(def);
  Body* b = world.CreateBody(def);
  // Both bodies stay at the origin, so the two edges coincide and a lack of overlap cannot explain
  // the missing contact.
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
  // Three vertices make two edges; the outer points at -3 and 3 only describe the neighbours and
  // add no child.
  EXPECT_EQ(ground->GetFixtureList()->GetProxyCount(), 2);
  AddCircle(world, "ball", {0, 0.4f});
  world.Step(0.1f, 3, 3);
  EXPECT_EQ(world.GetContactCount(), 2) << "the ball's box meets both children";
  EXPECT_EQ(listener.events.size(), 2u);
}

}  // namespace
}  // namespace physics
