/*
 * Checks region queries, ray casts and the link between entities and their physics bodies. The
 * fixture's helpers place entities with solid or sensor shapes, Tick brings the bodies up to date,
 * and Found returns the names a region query reports. Later tests take a plain walk of the physics
 * tree as the reference and compare the faster entity walk and the query against it while bodies
 * move, appear and go. The last one compares the query's shape test with the library's general
 * overlap test over seeded shapes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/world/WorldFixture.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "framework/math/FloatUtil.h"
#include "physics/Body.h"
#include "physics/CircleShape.h"
#include "physics/Contact.h"
#include "physics/Fixture.h"
#include "physics/PolygonShape.h"
#include "physics/World.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

// A rule that starts with dots goes on from the case above it. The position is that of the single
// entity placed for the case.
struct RegionCase {
  const char* rule;
  Region region;
  float x, y;
  bool found;
};

// The heading is given in degrees and stored as a rotation, with 0 pointing along positive x.
Region At(float x, float y, float degree, Shape shape) {
  return Region{{x, y}, fw::rotation2::GetRotation2FromDegree(degree), shape};
}

class RegionQuery : public CollisionFixture, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionQuery, FindsTheEntitiesInside) {
  const RegionCase& c = GetParam();
  // The small body of 0.05 lets the cases separate an entity's centre from its edge.
  Solid("target", c.x, c.y, CollisionLayer::Agent, CollisionLayer::Agent, 0.05f);
  // Comparing the full text also shows that the entity is reported once and not twice.
  EXPECT_EQ(Found(c.region), c.found ? "target" : "") << c.rule;
}

// The sector angle is measured to each side of the heading: at distance 3, 44 degrees off is
// (2.158, 2.084) and is found, while 46 is not. At (2, 2) the body reaches over the edge yet is
// not found, so its size does not count there. For a circle it does: 1.04 from the centre is
// within 1 + 0.05, and 1.2 is not. Box sizes are half extents, so Box(2, 1) turned by 90 degrees
// reaches 2 along y.
INSTANTIATE_TEST_SUITE_P(
    Regions, RegionQuery,
    ::testing::Values(
        RegionCase{"a 45-degree sector finds an entity straight ahead", At(0, 0, 0, Sector(5, 45)), 3.0f, 0.0f, true},
        RegionCase{"... and one 44 degrees off the heading", At(0, 0, 0, Sector(5, 45)), 2.158f, 2.084f, true},
        RegionCase{"... not one 46 degrees off", At(0, 0, 0, Sector(5, 45)), 2.084f, 2.158f, false},
        RegionCase{"... not one exactly on the edge", At(0, 0, 0, Sector(5, 45)), 2.0f, 2.0f, false},
        RegionCase{"... not one behind it", At(0, 0, 0, Sector(5, 45)), -3.0f, 0.0f, false},
        RegionCase{"... and one exactly at its apex", At(1, 1, 30, Sector(5, 45)), 1.0f, 1.0f, true},
        RegionCase{"a sector turned by its heading", At(0, 0, 90, Sector(5, 45)), 0.0f, 3.0f, true},
        RegionCase{"a sector reaches as far as its radius", At(0, 0, 0, Sector(2, 45)), 3.0f, 0.0f, false},
        RegionCase{"a box (2, 1) turned 90 degrees covers 2 units along y", At(0, 0, 90, Box(2, 1)), 0.0f, 1.8f, true},
        RegionCase{"... and only 1 unit along x", At(0, 0, 90, Box(2, 1)), 1.8f, 0.0f, false},
        RegionCase{"... within which it finds", At(0, 0, 90, Box(2, 1)), 0.8f, 0.0f, true},
        RegionCase{"... and not beyond 2 along y", At(0, 0, 90, Box(2, 1)), 0.0f, 2.5f, false},
        RegionCase{"a circle finds within its radius", At(5, 5, 0, Circle(1)), 5.9f, 5.0f, true},
        RegionCase{"... and an entity whose body just reaches in", At(5, 5, 0, Circle(1)), 6.04f, 5.0f, true},
        RegionCase{"... not one beyond", At(5, 5, 0, Circle(1)), 6.2f, 5.0f, false}));

TEST_F(CollisionFixture, PredicateReturningFalseEndsTheQuery) {
  Solid("a", 0, 0);
  Solid("b", 0.5f, 0);
  Solid("c", -0.5f, 0);
  int calls = 0;
  physical->Overlap(At(0, 0, 0, Circle(3)), [&](GameEntity*) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
  // The lengths are compared because the order in which the tree reports entities is not part of
  // the rule.
  EXPECT_EQ(Found(At(0, 0, 0, Circle(3))).size(), std::string("a b c").size());
}

// The tower lies in the middle of the region but has nothing solid, so the query passes it over.
TEST_F(CollisionFixture, EntityWithOnlySensorsIsNeverFound) {
  GameEntity* tower = Place("tower", 0, 0);
  Sensor(tower, Circle(1));
  Solid("hero", 0.2f, 0);
  EXPECT_EQ(Found(At(0, 0, 0, Circle(3))), "hero");
}

struct CountingCallback : PhysicalWorld::IOverlapCallback {
  // True asks for more, so the query ends with the call that brings count up to limit. With limit
  // 1 that is the first.
  bool Callback(GameEntity*) override { return ++count < limit; }
  int count = 0;
  int limit = 0;
};

TEST_F(CollisionFixture, OverlapCallbackObjectCanStopTheQuery) {
  Solid("a", 0, 0);
  Solid("b", 0.5f, 0);
  CountingCallback callback;
  callback.limit = 1;
  physical->Overlap(At(0, 0, 0, Circle(3)), &callback);
  EXPECT_EQ(callback.count, 1);
  // A null callback object is accepted and does nothing. The cast names the overload, as Overlap
  // also takes a predicate.
  physical->Overlap(At(0, 0, 0, Circle(3)), static_cast<PhysicalWorld::IOverlapCallback*>(nullptr));
}

TEST_F(CollisionFixture, QueryStartedFromAPredicateLeavesTheOuterOneIntact) {
  Solid("near", 0, 0);
  Solid("far", 10, 0);
  std::string outer;
  physical->Overlap(At(0, 0, 0, Circle(1)), [&](GameEntity* e) {
    // The inner query covers `far` alone. If the two shared their working state, the outer one
    // could lose its place or report that entity as well.
    Found(At(10, 0, 0, Box(1, 1)));
    outer += e->gameObject()->name();
    return true;
  });
  EXPECT_EQ(outer, "near");
}

TEST_F(CollisionFixture, BodiesFollowTheirEntitiesRoundedToFourDecimals) {
  GameEntity* hero = Solid("hero", 0, 0);
  hero->SetPosition({3.0f, 4.0f});
  hero->SetRotation(fw::rotation2::GetRotation2FromDegree(90));
  Tick();
  const physics::Body* body = hero->GetCollisionBehavior()->body();
  EXPECT_EQ(body->GetPosition(), physics::Vector2(3.0f, 4.0f));
  // The comparison is exact, so the expected angle goes through the same rounding as the body's.
  EXPECT_EQ(body->GetAngle(), fw::FloatUtil::Round(hero->angle(), 4));
  EXPECT_EQ(Found(At(3, 4, 0, Circle(0.1f))), "hero");
  // The old place must be empty, which shows that the query's tree moved along with the body.
  EXPECT_EQ(Found(At(0, 0, 0, Circle(0.1f))), "");
}

class MinimumMoveStep : public CollisionFixture {
 protected:
  // The config goes in before the world is started so that the step is there from the beginning.
  // Starting another world disposes the one before it, so the manager and the physical world have
  // to be fetched again.
  MinimumMoveStep() {
    auto* object = platform::engine::GameObject::Create("ConfigManager");
    config = object->AddComponent<ConfigManager>();
    config->globalGameConfig = std::make_shared<GlobalGameConfig>();
    config->globalGameConfig->minPhysicalMoveStep = 0.1f;
    world = StartedWorld();
    manager = world->entityManager();
    physical = world->physicalWorld();
  }
  ~MinimumMoveStep() override { platform::engine::Object::Destroy(config->gameObject()); }
  ConfigManager* config;
};

TEST_F(MinimumMoveStep, MovesBelowTheStepAreIgnoredUntilOneReachesIt) {
  GameEntity* hero = Solid("hero", 0, 0);
  const physics::Body* body = hero->GetCollisionBehavior()->body();
  // A move of 0.05 is under the step of 0.1, and the turn is held back along with it.
  hero->SetPosition({0.05f, 0.0f});
  hero->SetRotation(fw::rotation2::GetRotation2FromDegree(90));
  Tick();
  EXPECT_EQ(body->GetPosition(), physics::Vector2(0.0f, 0.0f));
  EXPECT_EQ(body->GetAngle(), 0.0f) << "the angle stays with the position";
  // The entity has moved only 0.07 since its last position, but its body still stands at 0, and
  // 0.12 from there exceeds the step. Small moves therefore add up instead of being lost.
  hero->SetPosition({0.12f, 0.0f});
  Tick();
  EXPECT_EQ(body->GetPosition(), physics::Vector2(0.12f, 0.0f));
}

TEST_F(CollisionFixture, RayCastReportsEveryEntityOnTheSegment) {
  Solid("a", 2, 0);
  Solid("b", 4, 0);
  Solid("off", 4, 3);
  std::string names;
  physical->RayCast({0, 0}, {10, 0}, [&](GameEntity* e) { names += e->gameObject()->name(); });
  // Two letters in all mean that each entity on the segment was reported once, in whichever order,
  // and `off`, 3 units to the side, was not.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_NE(names.find('a'), std::string::npos);
  EXPECT_NE(names.find('b'), std::string::npos);
}

// A physical world runs one ray cast at a time. The inner call logs its error and returns without
// calling back, and the outer cast finishes as usual.
TEST_F(CollisionFixture, NestedRayCastIsRefusedWithItsMessage) {
  Solid("a", 2, 0);
  LogCapture capture;
  int outer = 0, inner = 0;
  physical->RayCast({0, 0}, {10, 0}, [&](GameEntity*) {
    ++outer;
    physical->RayCast({0, 0}, {10, 0}, [&](GameEntity*) { ++inner; });
  });
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  bool logged = false;
  for (const auto& e : capture.Entries()) {
    logged |= e.type == LogType::Error && e.message == "RayCast rayCastcallback != null,waiting last RayCast to finish";
  }
  EXPECT_TRUE(logged);
}

// The exception passes through to the caller, but the cast must still give up its callback on the
// way out. Otherwise the second cast would be refused like a nested one.
TEST_F(CollisionFixture, ThrowingRayCallbackLeavesRayCastsWorking) {
  Solid("a", 2, 0);
  EXPECT_THROW(physical->RayCast({0, 0}, {10, 0}, [](GameEntity*) { throw std::runtime_error("boom"); }),
               std::runtime_error);
  int hits = 0;
  physical->RayCast({0, 0}, {10, 0}, [&](GameEntity*) { ++hits; });
  EXPECT_EQ(hits, 1);
}

TEST_F(CollisionFixture, RayCastInProgressBlocksOnlyItsOwnWorld) {
  Solid("a", 2, 0);
  // A second physical world on the same game world has its own ray cast state, so its cast may run
  // inside the first one's callback without an error.
  PhysicalWorld other(*world, 0.0f);
  LogCapture capture;
  physical->RayCast({0, 0}, {10, 0}, [&](GameEntity*) { other.RayCast({0, 0}, {1, 0}, [](GameEntity*) {}); });
  EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(CollisionFixture, BodyOutlivingItsWorldIsForgottenNotReached) {
  GameEntity* hero = Solid("hero", 0, 0);
  CollisionBehavior* collision = hero->GetCollisionBehavior();
  auto region = Sensor(hero, Circle(1));
  // Disposal takes the physics world away while the entity and its collision component live on.
  // Both must then report null instead of keeping pointers to freed bodies and fixtures.
  physical->DisposeManager();
  EXPECT_EQ(collision->body(), nullptr);
  EXPECT_EQ(collision->bodyFixture(), nullptr);
  EXPECT_EQ(region.fixture(), nullptr);
  // The calls from here on must be harmless after disposal: destroying does nothing, creating
  // gives null, a query finds nobody and a tick still runs.
  region.DestroyRegion();
  collision->DestroyBody();
  EXPECT_EQ(physical->CreateBody(hero, true), nullptr);
  EXPECT_EQ(Found(At(0, 0, 0, Circle(1))), "");
  Tick();
}

// What the tree's own walk reports for the region, tested as an area query
// tests: the reference the query's walk over its recorded leaf order must match
// (with `evenOnly`, of the entities of even ids only).
std::string TreeWalkFound(PhysicalWorld& physical, const Region& region, bool evenOnly = false) {
  const PhysicalWorld::RegionQuery query(region);
  std::string names;
  physical.pWorld()->QueryAABB(
      [&](physics::Fixture* fixture) {
        // Sensors, and bodies that belong to no entity, both end up as null and are passed over by
        // the checks below.
        GameEntity* e = fixture->IsSensor() ? nullptr : fixture->GetBody()->GetUserData<GameEntity>();
        // Returning true carries on with the walk, so an odd id is left out without ending it.
        if (e && evenOnly && e->entityId() % 2 == 1) return true;
        if (e && query.Touches(*fixture)) names += (names.empty() ? "" : " ") + e->gameObject()->name();
        return true;
      },
      query.box());
  return names;
}

// The same, through the walk over the entities kept beside the leaves; with
// `skipOdd`, the walk is told four at a time to skip the entities of odd ids,
// and the tree walk's names of those are dropped.
std::string EntityWalkFound(PhysicalWorld& physical, const Region& region, bool skipOdd = false) {
  const PhysicalWorld::RegionQuery query(region);
  std::string names;
  const auto visit = [&](GameEntity& e, const physics::Fixture& fixture) {
    // An entity the filter asked to skip must not reach the visitor at all.
    EXPECT_FALSE(skipOdd && e.entityId() % 2 == 1) << e.gameObject()->name();
    if (query.Touches(fixture)) names += (names.empty() ? "" : " ") + e.gameObject()->name();
    return true;
  };
  if (!skipOdd) {
    physical.VisitQueryEntities(query.box(), visit);
    return names;
  }
  // Bit i of `lanes` says whether slot i holds an entity, so a slot is read only when its bit is
  // set. The result marks the slots to skip: with lanes 0111 and ids 2, 3 and 5, bits 1 and 2 are
  // set and the result is 6.
  const auto odd = [](GameEntity* const(&entities)[4], unsigned lanes) {
    unsigned skip = 0;
    for (unsigned i = 0; i < 4; ++i) {
      if ((lanes >> i) & 1u && entities[i]->entityId() % 2 == 1) skip |= 1u << i;
    }
    return skip;
  };
  physical.VisitQueryEntities(query.box(), odd, visit);
  return names;
}

// No tick runs between the changes, so whatever the entity walk keeps beside the tree must be
// updated by SetSensor and SetUserData themselves.
TEST_F(CollisionFixture, TheEntityWalkSeesSensorAndUserDataChangesAtOnce) {
  GameEntity* a = Solid("a", 0, 0);
  GameEntity* b = Solid("b", 1, 0);
  Solid("c", 2, 0);
  const Region around = At(0, 0, 0, Circle(5));
  // Both walks must give the same names in the same order. The expected text is checked by length,
  // which leaves that order open.
  const auto same = [&](const char* when, const std::string& expected) {
    EXPECT_EQ(EntityWalkFound(*physical, around), TreeWalkFound(*physical, around)) << when;
    EXPECT_EQ(EntityWalkFound(*physical, around).size(), expected.size()) << when;
  };
  same("at first", "a b c");
  physics::Fixture* solidOfA = a->GetCollisionBehavior()->body()->GetFixtureList();
  solidOfA->SetSensor(true);
  same("after a's fixture turned sensor", "b c");
  solidOfA->SetSensor(false);
  same("after it turned solid again", "a b c");
  physics::Body* bodyOfB = b->GetCollisionBehavior()->body();
  // Two bodies now lead to one entity, which is reported once for each fixture, hence the double
  // a.
  bodyOfB->SetUserData(a);
  same("after b's body was given to a", "a a c");
  bodyOfB->SetUserData(nullptr);
  same("after b's body was given to no one", "a c");
  bodyOfB->SetUserData(b);
  same("after b had it back", "a b c");
}

TEST_F(CollisionFixture, QueriesFindWhatTheTreeWalkFindsAsTheTreeChanges) {
  // A fixed scatter of bodies, some with sensors, some with a second solid
  // fixture; the queries reach from a point to the whole field.
  std::vector<GameEntity*> entities;
  // A fixed seed makes a failure repeatable. Unsigned arithmetic wraps on overflow, which the
  // generator relies on.
  std::uint32_t seed = 12345;
  const auto next = [&seed](float range) {
    seed = seed * 1103515245u + 12345u;
    // The value falls in a range centred on 0: with range 40, a remainder of 2500 gives 0.25 * 40
    // - 20 = -10.
    return static_cast<float>((seed >> 8) % 10000u) / 10000.0f * range - range * 0.5f;
  };
  const auto add = [&](int i) {
    GameEntity* e = Solid("e" + std::to_string(i), next(40.0f), next(20.0f));
    // Sensors and second solid fixtures give the tree more leaves than there are entities.
    // Entities 0 and 35 get both.
    if (i % 5 == 0) Sensor(e, Circle(2));
    if (i % 7 == 0) {
      physics::CircleShape extra;
      extra.Set(physics::Vector2(0.8f, 0.0f), 0.3f);
      e->GetCollisionBehavior()->body()->CreateFixture(extra, 0.0f);
    }
    entities.push_back(e);
  };
  for (int i = 0; i < 60; ++i) add(i);
  const std::vector<Region> regions = {At(0, 0, 0, Circle(30)),  At(3, 1, 0, Circle(1.5f)), At(-8, 2, 0, Circle(6)),
                                       At(5, -3, 30, Box(4, 2)), At(-2, 0, 60, Sector(10, 45)), At(0, 0, 0, Circle(0.1f))};
  const auto same = [&](const char* when) {
    for (const Region& region : regions) {
      // Whole strings are compared, so order and repeats must match the tree walk as well as the
      // names.
      EXPECT_EQ(Found(region), TreeWalkFound(*physical, region)) << when;
      EXPECT_EQ(EntityWalkFound(*physical, region), TreeWalkFound(*physical, region)) << when;
      EXPECT_EQ(EntityWalkFound(*physical, region, true), TreeWalkFound(*physical, region, true)) << when;
    }
  };
  same("at first");
  // The starting index cycles through 0, 1 and 2, so each round moves a different third of the
  // entities.
  for (int round = 0; round < 8; ++round) {
    // Moved far, so that the leaves are reinserted at the next step.
    for (std::size_t i = round % 3; i < entities.size(); i += 3) entities[i]->SetPosition({next(40.0f), next(20.0f)});
    Tick();
    same("after the moves were pushed");
    // A body moved at once, as an effect moves its own.
    entities[static_cast<std::size_t>(round)]->GetCollisionBehavior()->body()->SetTransform(
        physics::Vector2(next(40.0f), next(20.0f)), 0.0f);
    same("after a body moved between steps");
    add(100 + round);
    same("after a body was made between steps");
    // Indices 10 to 17 lose their bodies, which keeps clear of 0 to 7, whose bodies are moved
    // directly above.
    entities[static_cast<std::size_t>(round) + 10]->GetCollisionBehavior()->DestroyBody();
    same("after a body went between steps");
  }
}

// A circle region tests circle fixtures with its centre placed once. Over
// seeded regions and bodies (on a coarse grid, so that centres coincide and
// circles touch exactly, and off it; with turned bodies, offset centres,
// zero and denormal radii, and boxes for the general test), the answer must
// be the general overlap test's for the same shapes and transforms.
TEST(RegionQueryTouches, AnswersAsTheGeneralOverlapTestOverSeededShapes) {
  physics::World world(physics::Vector2(0, 0));
  // The seed is fixed and the standard defines this generator's sequence, though the float
  // distribution may differ between standard libraries.
  std::mt19937 random(104729);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto coordinate = [&](bool grid) {
    // Grid values run from -2 to 2 in halves. The remainder is turned into an int first, because
    // subtracting 4 from an unsigned value below 4 would wrap.
    return grid ? static_cast<float>(static_cast<int>(random() % 9) - 4) * 0.5f : unit(random) * 3.0f;
  };
  // The smallest denormal is above zero, but its square underflows to 0, so a test on squared
  // distances meets a true edge case here.
  const float radii[] = {0.0f, std::numeric_limits<float>::denorm_min(), 0.25f, 0.5f, 1.0f, 1.5f};
  // About a third of the radii come from the list, and the others lie between 0 and 3.
  const auto radius = [&] { return random() % 3 == 0 ? radii[random() % 6] : (unit(random) + 1.0f) * 1.5f; };
  std::vector<physics::Fixture*> fixtures;
  for (int i = 0; i < 120; ++i) {
    const bool grid = random() % 2 == 0;
    physics::BodyDef def;
    def.position = physics::Vector2(coordinate(grid), coordinate(grid));
    def.angle = random() % 2 == 0 ? 0.0f : unit(random) * 3.0f;
    physics::Body* body = world.CreateBody(def);
    if (random() % 5 == 0) {
      physics::PolygonShape box;
      // The added 0.1 keeps a box from having no extent when the radius comes out as 0.
      box.SetAsBox(radius() + 0.1f, radius() + 0.1f);
      fixtures.push_back(body->CreateFixture(box, 0.0f));
    } else {
      const physics::Vector2 offset = random() % 3 == 0 ? physics::Vector2(unit(random), unit(random)) : physics::Vector2();
      fixtures.push_back(body->CreateFixture(physics::CircleShape(offset, radius()), 0.0f));
    }
  }
  int touching = 0;
  int apart = 0;
  for (int i = 0; i < 60; ++i) {
    const bool grid = random() % 2 == 0;
    const float degree = random() % 2 == 0 ? 0.0f : unit(random) * 180.0f;
    // Now and then y is negative zero, which equals zero in comparisons but carries its sign
    // through products.
    const Region region = At(coordinate(grid), random() % 7 == 0 ? -0.0f : coordinate(grid), degree, Circle(radius()));
    const PhysicalWorld::RegionQuery query(region);
    // The shape is built at the origin without rotation, since the transform below supplies both.
    // Giving them here too would apply them twice.
    const std::unique_ptr<physics::Shape> shape = PhysicalWorld::GetShape(region.shape, physics::Vector2(), 0.0f);
    physics::Transform placed;
    placed.p = physics::Vector2(region.position.x, region.position.y);
    // Read with row vectors, the matrix turns counterclockwise: at 90 degrees c is 0 and s is 1,
    // and (1, 0) goes to (0, 1).
    placed.q.M11 = region.rotation.c;
    placed.q.M12 = region.rotation.s;
    placed.q.M21 = -region.rotation.s;
    placed.q.M22 = region.rotation.c;
    for (const physics::Fixture* fixture : fixtures) {
      const bool general = physics::Contact::TestOverlap(*shape, 0, *fixture->GetShape(), 0, placed,
                                                         fixture->GetBody()->GetTransform());
      // The test stops at the first difference, and its message gives the region needed to repeat
      // it.
      ASSERT_EQ(query.Touches(*fixture), general) << "region " << i << " at " << region.position.x << ","
                                                  << region.position.y << " radius " << region.shape.size.x;
      (general ? touching : apart) += 1;
    }
  }
  // Of the 60 * 120 = 7200 pairs, both answers must come up more than 500 times. Otherwise the
  // agreement could rest on shapes that hardly ever touch, or nearly always do.
  EXPECT_GT(touching, 500);
  EXPECT_GT(apart, 500);
}

}  // namespace
}  // namespace GameLogic::test
