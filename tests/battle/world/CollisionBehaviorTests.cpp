/*
 * Checks when sensors attached to entities report others entering and leaving, and what becomes of
 * bodies and regions that are removed, even in the middle of a physics step. Tests place entities
 * around a tower, attach a sensor and tick the world; contacts are found during the tick and land
 * in the shared list rec as "tower enter hero" or "tower exit hero". The list grows until a test
 * clears it, so a comparison covers all reports since the last clear. Two parameterized suites
 * cover layer masks and trigger offsets.
 */
#include <gtest/gtest.h>

#include "battle/world/WorldFixture.h"
#include "physics/Body.h"
#include "physics/CircleShape.h"
#include "physics/Fixture.h"

namespace GameLogic::test {
namespace {

// An unrotated query region, for asking Found which entities lie at a spot without adding a
// sensor.
Region At(float x, float y, Shape shape) { return Region{{x, y}, fw::rotation2::Identity, shape}; }

TEST_F(CollisionFixture, FilteredSensorReportsEnterAndExitOnceEach) {
  GameEntity* tower = Place("tower", 0, 0);
  auto callback = Recording();
  // The filter accepts by name, so the mob makes the same crossing on the other side of the tower
  // without being reported.
  callback->filter = [](GameEntity*, GameEntity* other) { return other->gameObject()->name() == "hero"; };
  Sensor(tower, Circle(2), CollisionLayer::Agent, callback);
  GameEntity* hero = Solid("hero", 5, 0);
  GameEntity* mob = Solid("mob", -5, 0);
  Tick();
  // The hero goes from 5 to 1 (enter), to 0.5 (still inside, no second enter), to 5 (exit) and to
  // 6 (still outside, no second exit).
  for (float x : {1.0f, 0.5f, 5.0f, 6.0f}) {
    hero->SetPosition({x, 0.0f});
    mob->SetPosition({-x, 0.0f});
    Tick();
  }
  EXPECT_EQ(rec, (Recorder{"tower enter hero", "tower exit hero"}));
  // A filtered entity must also stay out of the set of those inside, not just out of the reports.
  EXPECT_FALSE(callback->inReginEntitys->contains(mob->entityId()));
}

TEST_F(CollisionFixture, DestroyingTheSensorsBodyReportsEveryoneInsideAsLeaving) {
  GameEntity* tower = Place("tower", 0, 0);
  Sensor(tower, Circle(2));
  Solid("hero", 1, 0);
  Solid("mob", -1, 0);
  Tick();
  ASSERT_EQ(rec.size(), 2u);
  rec.clear();
  // No tick follows, so the exits have to be reported before DestroyBody returns. The enters were
  // cleared above, which leaves only exits in the list.
  tower->GetCollisionBehavior()->DestroyBody();
  // The order in which the two leave is not part of the rule, so the list is sorted before it is
  // compared.
  std::sort(rec.begin(), rec.end());
  EXPECT_EQ(rec, (Recorder{"tower exit hero", "tower exit mob"}));
  EXPECT_EQ(tower->GetCollisionBehavior()->body(), nullptr);
}

TEST_F(CollisionFixture, DisposedEntityLeavesTheSensorsItWasIn) {
  GameEntity* tower = Place("tower", 0, 0);
  Sensor(tower, Circle(2));
  GameEntity* hero = Solid("hero", 1, 0);
  Tick();
  rec.clear();
  hero->Destroy();
  Tick();
  // The exit still carries the name "hero", so the entity's game object must be readable when its
  // leaving is reported.
  EXPECT_EQ(rec, (Recorder{"tower exit hero"}));
}

// The two circles of radius 2 are only 0.5 apart and both masks take all layers, so neither
// distance nor mask explains the silence; it comes from both being sensors.
TEST_F(CollisionFixture, TwoSensorsNeverReportEachOther) {
  GameEntity* a = Place("a", 0, 0);
  GameEntity* b = Place("b", 0.5f, 0);
  Sensor(a, Circle(2), CollisionLayer::All);
  Sensor(b, Circle(2), CollisionLayer::All);
  Tick(2);
  EXPECT_TRUE(rec.empty());
}

// One row of the layer table. The sensor's mask against the solid's layer decides the result;
// solidMask varies to show that it has no say: a bullet with mask All stays unreported by an agent
// sensor, while an agent and bullet in one with mask Trigger is reported.
struct LayerCase {
  const char* rule;
  CollisionLayer sensorMask;
  CollisionLayer solidLayer;
  CollisionLayer solidMask;
  bool reported;
};

class SensorLayers : public CollisionFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(SensorLayers, SensorMaskMeetsTheSolidsCategory) {
  const LayerCase& c = GetParam();
  GameEntity* tower = Place("tower", 0, 0);
  Sensor(tower, Circle(2), c.sensorMask);
  Solid("other", 1, 0, c.solidLayer, c.solidMask);
  Tick();
  // All rows share this one test body, so the rule text is what tells which row failed.
  EXPECT_EQ(rec.size(), c.reported ? 1u : 0u) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SensorLayers,
    ::testing::Values(
        LayerCase{"an agent sensor reports an agent", CollisionLayer::Agent, CollisionLayer::Agent,
                  CollisionLayer::Agent, true},
        LayerCase{"... not a bullet, whatever the bullet's mask", CollisionLayer::Agent, CollisionLayer::Bullet,
                  CollisionLayer::All, false},
        LayerCase{"... and one that is agent and bullet at once", CollisionLayer::Agent,
                  CollisionLayer::Agent | CollisionLayer::Bullet, CollisionLayer::Trigger, true},
        LayerCase{"an all-layer sensor reports a static object", CollisionLayer::All, CollisionLayer::StaticObject,
                  CollisionLayer::Trigger, true},
        LayerCase{"a trigger-layer sensor reports nothing", CollisionLayer::Trigger, CollisionLayer::Agent,
                  CollisionLayer::All, false}));

TEST_F(CollisionFixture, SolidBodiesMeetOnlyThroughTheirMasks) {
  GameEntity* tower = Place("tower", 0, 0);
  Sensor(tower, Circle(2), CollisionLayer::Bullet);
  Solid("bullet", 1, 0, CollisionLayer::Bullet, CollisionLayer::Trigger);
  Solid("agent", 1.5f, 0, CollisionLayer::Agent, CollisionLayer::Agent);
  Tick();
  EXPECT_EQ(rec, (Recorder{"tower enter bullet"}));
  // The single contact is the tower with the bullet. The tower's mask leaves out the agent, and
  // neither solid's mask names the other's layer.
  EXPECT_EQ(world->physicalWorld()->pWorld()->GetContactCount(), 1) << "the bullet and the agent do not pair";
}

TEST_F(CollisionFixture, SetBodyTwiceLeavesOneFixtureOfTheSecondShape) {
  GameEntity* hero = Place("hero", 0, 0);
  CollisionBehavior* collision = hero->GetCollisionBehavior();
  collision->SetBody({Circle(1), CollisionLayer::Agent, CollisionLayer::Agent, false});
  // Differs from the first call in both shape and the last flag, so the checks below can tell
  // which call won: a polygon instead of a circle, and a static body.
  collision->SetBody({Box(2, 1), CollisionLayer::Agent, CollisionLayer::Agent, true});
  ASSERT_NE(collision->body(), nullptr);
  EXPECT_EQ(collision->body()->GetFixtureCount(), 1);
  EXPECT_EQ(collision->body()->GetType(), physics::BodyType::Static);
  EXPECT_EQ(collision->bodyFixture()->GetShape()->ContactMatch(), physics::Shape::Polygon);
  EXPECT_EQ(collision->bodyFixture()->GetFriction(), 0.0f);
  // The probe covers x from 1.7 to 1.9. The first circle ended at 1, so only the box, which
  // reaches 2 to each side, can be hit.
  EXPECT_EQ(Found(At(1.8f, 0, Circle(0.1f))), "hero");
}

TEST(CollisionReginConfig, ValidNeedsAPositiveSize) {
  // The extra parentheses are needed: the macro would otherwise split the braced list into several
  // arguments at its commas.
  EXPECT_FALSE((CollisionReginConfig{Circle(0), CollisionLayer::Agent, CollisionLayer::Agent, false}.Valid()));
  EXPECT_TRUE((CollisionReginConfig{Circle(0.5f), CollisionLayer::Agent, CollisionLayer::Agent, false}.Valid()));
}

TEST_F(CollisionFixture, UserFlagsSetAndClear) {
  CollisionBehavior* collision = Place("hero", 0, 0)->GetCollisionBehavior();
  collision->AddUserFlag(FetchDown);
  EXPECT_TRUE(collision->CheckUserFlag(FetchDown));
  collision->RemoveUserFlag(FetchDown);
  EXPECT_FALSE(collision->CheckUserFlag(FetchDown));
}

// One row of the offset table. The offset (2, 0) is turned by the heading at the time of adding to
// give the centre in the body's frame, and the body's final heading turns it again. Added at 180
// degrees, the centre is (-2, 0) in the body; with the body still at 180 it lands at (2, 0) in the
// world, which is behind an entity facing -x.
struct OffsetCase {
  const char* rule;
  float headingAtAdd;
  float headingAfter;
  float centerX;        // the trigger's centre in the body's frame
  float aheadX, aheadY;  // a point 2 ahead of the entity's final facing
  const char* entered;   // "ahead", or "behind" (the mirrored point)
};

class TriggerOffset : public CollisionFixture, public ::testing::WithParamInterface<OffsetCase> {};

// The offset follows the entity's facing when the trigger is added, in the
// body's frame, which turns with the entity again.
TEST_P(TriggerOffset, FollowsTheFacingAtAddInTheBodysFrame) {
  const OffsetCase& c = GetParam();
  GameEntity* tower = Place("tower", 0, 0, c.headingAtAdd);
  auto region = tower->GetCollisionBehavior()->AddCollisionTrigger(Circle(0.5f), {2.0f, 0.0f}, false,
                                                                   CollisionLayer::Agent, Recording());
  // The cast holds because the trigger was added with a circle just above.
  const auto& circle = static_cast<const physics::CircleShape&>(*region.fixture()->GetShape());
  EXPECT_NEAR(circle.Center().x, c.centerX, 1e-6f) << c.rule;
  EXPECT_NEAR(circle.Center().y, 0.0f, 1e-6f) << c.rule;
  Solid("ahead", c.aheadX, c.aheadY);
  Solid("behind", -c.aheadX, -c.aheadY);
  // Turned before the first tick, so the first contacts are already found at the final heading.
  tower->SetRotation(fw::rotation2::GetRotation2FromDegree(c.headingAfter));
  Tick();
  EXPECT_EQ(rec, (Recorder{std::string("tower enter ") + c.entered})) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, TriggerOffset,
    ::testing::Values(OffsetCase{"added facing +x", 0, 0, 2, 2, 0, "ahead"},
                      OffsetCase{"added facing +x, then turned to +y", 0, 90, 2, 0, 2, "ahead"},
                      OffsetCase{"added facing -x lands on the +x side", 180, 180, -2, -2, 0, "behind"}));

TEST_F(CollisionFixture, DestroyedRegionReportsExitsAndIsForgotten) {
  GameEntity* tower = Place("tower", 0, 0);
  auto callback = Recording();
  auto region = Sensor(tower, Circle(2), CollisionLayer::Agent, callback);
  Solid("hero", 1, 0);
  Tick();
  EXPECT_EQ(region.GetCollisionCallbak(), callback);
  region.DestroyRegion();
  // The exit is reported by DestroyRegion itself, with no tick in between.
  EXPECT_EQ(rec, (Recorder{"tower enter hero", "tower exit hero"}));
  EXPECT_EQ(region.fixture(), nullptr);
  EXPECT_EQ(region.GetCollisionCallbak(), nullptr);
  // A second call on the emptied handle must do nothing. The body outlives its last region and is
  // left with no fixtures.
  region.DestroyRegion();
  EXPECT_EQ(tower->GetCollisionBehavior()->body()->GetFixtureCount(), 0);
}

TEST_F(CollisionFixture, TriggerWithoutCallbackAddsNothing) {
  CollisionBehavior* collision = Place("tower", 0, 0)->GetCollisionBehavior();
  auto region = collision->AddCollisionTrigger(Circle(1), {0, 0}, false, CollisionLayer::Agent, nullptr);
  EXPECT_EQ(region.fixture(), nullptr);
  // The body is made only when something is attached, so a refused trigger must not leave an empty
  // one behind.
  EXPECT_EQ(collision->body(), nullptr);
}

TEST_F(CollisionFixture, RegionRemovedFromInsideAContactGoesAtTheEndOfTheStep) {
  GameEntity* tower = Place("tower", 0, 0);
  auto callback = Recording();
  // Declared before the handler, which captures it by reference. It is assigned before the tick,
  // so the handler finds a live region when it runs.
  CollisionBehavior::CollisionRegion region;
  callback->enterEvent = [&](GameEntity*, GameEntity* other) {
    rec.push_back("enter " + other->gameObject()->name());
    region.DestroyRegion();
  };
  region = Sensor(tower, Circle(2), CollisionLayer::Agent, callback);
  // Drops the test's own reference, so the callback must be kept alive elsewhere while its handler
  // removes the region that uses it.
  callback.reset();
  Solid("hero", 1, 0);
  Tick();
  // The handler replaces only the enter report, so the exit line still comes from the recording
  // callback. It follows the enter because the removal waits until the step is over.
  EXPECT_EQ(rec, (Recorder{"enter hero", "tower exit hero"}));
  EXPECT_EQ(tower->GetCollisionBehavior()->body()->GetFixtureCount(), 0);
  // One more step runs over what is left after the delayed removal.
  Tick();
}

TEST_F(CollisionFixture, BodyDestroyedFromInsideAContactGoesAtTheEndOfTheStep) {
  GameEntity* tower = Place("tower", 0, 0);
  auto callback = Recording();
  callback->enterEvent = [&](GameEntity* self, GameEntity* other) {
    rec.push_back("enter " + other->gameObject()->name());
    // Here the whole body goes while the physics step is still walking its contacts, so its
    // removal has to wait as well.
    self->GetCollisionBehavior()->DestroyBody();
  };
  Sensor(tower, Circle(2), CollisionLayer::Agent, callback);
  callback.reset();
  Solid("hero", 1, 0);
  Tick();
  EXPECT_EQ(rec, (Recorder{"enter hero", "tower exit hero"}));
  // Only the hero's body remains in the physics world.
  EXPECT_EQ(world->physicalWorld()->pWorld()->GetBodyCount(), 1);
  Tick();
}

TEST_F(CollisionFixture, WorldDisposedFromInsideAContactEndsItsStepSafely) {
  GameEntity* tower = Place("tower", 0, 0);
  auto callback = Recording();
  // Ends the world from within its own step; the tick below must still return, and no world may be
  // active afterwards.
  callback->enterEvent = [&](GameEntity*, GameEntity*) { GameWorld::DestroyCurrentWorld(); };
  Sensor(tower, Circle(2), CollisionLayer::Agent, callback);
  callback.reset();
  Solid("hero", 1, 0);
  Tick();
  EXPECT_EQ(GameWorld::activedWorld(), nullptr);
}

TEST_F(CollisionFixture, RemovedComponentTakesItsBodyAndLeavesTheCache) {
  GameEntity* hero = Solid("hero", 0, 0);
  // Kept only to compare addresses; it is not dereferenced once the behavior has been removed.
  CollisionBehavior* first = hero->GetCollisionBehavior();
  hero->RemoveBehavior<CollisionBehavior>();
  EXPECT_EQ(Found(At(0, 0, Circle(1))), "");
  // Asking again makes a fresh behavior without a body instead of handing out the removed one.
  CollisionBehavior* second = hero->GetCollisionBehavior();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->body(), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
