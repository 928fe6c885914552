/*
 * Plays one fixed scene twice and compares the log of contacts and queries, first between the runs
 * and then with a stored text. Run builds a new world, moves four runners past two sensors for 32
 * ticks and queries the world after each tick. Contact handlers and queries append to the same
 * list, so a change in the order of either shows up as a difference. A deliberate change to the
 * scene or to the physics order needs a new stored text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

// A moving solid: its start, its step along x per tick, and one layer used as both category and
// mask. With dx 0, r3 stands at (0, 6), out of reach of both sensors and both queries.
struct Runner {
  const char* name;
  float x, y, dx;
  CollisionLayer layer;
};

// Runners cross a tower's round sensor and a gate's box sensor while a sector
// query and a ray query look each tick; every report is logged in the order it
// came, so the log pins contact and query order.
class CollisionScene : public CollisionFixture {
 protected:
  std::vector<std::string> Run() {
    world = StartedWorld();
    manager = world->entityManager();
    physical = world->physicalWorld();
    std::vector<std::string> log;
    auto sensor = [&](const char* name, float x, float y, const Shape& shape, CollisionLayer mask) {
      auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
      // The handlers hold a reference to the local log, so the world that owns the sensors has to
      // be gone before Run returns.
      callback->enterEvent = [&log, this](GameEntity* self, GameEntity* other) {
        log.push_back(During() + self->gameObject()->name() + " enter " + other->gameObject()->name());
      };
      callback->exitEvent = [&log, this](GameEntity* self, GameEntity* other) {
        log.push_back(During() + self->gameObject()->name() + " exit " + other->gameObject()->name());
      };
      Place(name, x, y)->GetCollisionBehavior()->AddCollisionTrigger(shape, {0, 0}, true, mask, callback);
    };
    sensor("tower", 0, 0, Circle(2), CollisionLayer::Agent);
    sensor("gate", 5, 0, Box(1, 2), CollisionLayer::Agent | CollisionLayer::Bullet);
    const Runner runners[] = {{"r1", -7, 0, 0.5f, CollisionLayer::Agent},
                              {"r2", 9, 0.5f, -0.4f, CollisionLayer::Agent},
                              {"b1", -5, -0.5f, 0.7f, CollisionLayer::Bullet},
                              {"r3", 0, 6, 0, CollisionLayer::Agent}};
    std::vector<GameEntity*> moving;
    for (const Runner& r : runners) moving.push_back(Solid(r.name, r.x, r.y, r.layer, r.layer, 0.3f));
    // r1 starts at -7 and moves 0.5 a tick. At tick 9 it is at -2.5 and its edge, 0.3 ahead, is
    // still outside the tower's radius of 2; at tick 10 it is at -2, which gives "t10 tower enter
    // r1".
    for (int tick = 0; tick < 32; ++tick) {
      for (std::size_t i = 0; i < moving.size(); ++i) {
        moving[i]->SetPosition({moving[i]->position().x + runners[i].dx, moving[i]->position().y});
      }
      Tick();
      const std::string found = Found(Region{{0, 0}, fw::rotation2::Identity, Sector(4, 60)});
      if (!found.empty()) log.push_back(Stamp() + "sector " + found);
      std::string hits;
      // The ray runs along y = 0 and reports sensors as well as solids. With radius 0.3, r2 at y
      // 0.5 and b1 at y -0.5 stay clear of it, so only r1, tower and gate appear.
      physical->RayCast({-8, 0}, {8, 0}, [&](GameEntity* e) { hits += " " + e->gameObject()->name(); });
      log.push_back(Stamp() + "ray" + hits);
    }
    GameWorld::DestroyCurrentWorld();
    return log;
  }
  // Queries run after tick N; contacts are reported during it.
  std::string Stamp() const { return "t" + std::to_string(world->worldTick) + " "; }
  // Handlers run before the world's counter moves on: in the seventh tick it still reads 6, and
  // adding one gives the same t7 as the queries after it.
  std::string During() const { return "t" + std::to_string(world->worldTick + 1) + " "; }
};

// Ray hits come in tree order, which changes as bodies move; the log pins it.
constexpr const char* kGolden = R"(t1 ray gate tower r1
t2 ray tower r1 gate
t3 ray gate tower r1
t4 ray tower r1 gate
t5 ray gate tower r1
t6 ray tower r1 gate
t7 gate enter r2
t7 ray r1 tower gate
t8 sector b1
t8 ray r1 tower gate
t9 sector b1
t9 ray r1 tower gate
t10 tower enter r1
t10 sector b1
t10 ray r1 tower gate
t11 sector b1
t11 ray r1 gate tower
t12 sector b1 r2
t12 ray r1 tower gate
t13 gate enter b1
t13 sector b1 r2
t13 ray r1 gate tower
t14 gate exit r2
t14 sector r1 r2
t14 ray r1 tower gate
t15 sector r1 r2
t15 ray r1 gate tower
t16 sector r1 r2
t16 ray r1 tower gate
t17 tower enter r2
t17 gate exit b1
t17 sector r1 r2
t17 ray r1 gate tower
t18 sector r2 r1
t18 ray r1 tower gate
t19 tower exit r1
t19 sector r2 r1
t19 ray gate r1 tower
t20 sector r2 r1
t20 ray tower gate r1
t21 sector r1 r2
t21 ray r1 gate tower
t22 gate enter r1
t22 sector r1
t22 ray r1 gate tower
t23 ray r1 gate tower
t24 ray r1 gate tower
t25 ray r1 gate tower
t26 ray r1 gate tower
t27 gate exit r1
t27 ray r1 gate tower
t28 ray r1 gate tower
t29 tower exit r2
t29 ray r1 gate tower
t30 ray r1 gate tower
t31 ray gate tower
t32 ray gate tower
)";

TEST_F(CollisionScene, ContactAndQueryOrderIsTheSameEveryRun) {
  const std::vector<std::string> first = Run();
  const std::vector<std::string> second = Run();
  // A difference here means the order depends on something left over from the first run; a
  // difference from the stored text alone means the order itself has changed.
  EXPECT_EQ(first, second);
  std::string text;
  for (const std::string& line : first) text += line + "\n";
  EXPECT_EQ(text, kGolden);
}

}  // namespace
}  // namespace GameLogic::test
