// Throws and area actions: flight times, finish and destroy tasks, the landing
// point in the finish context, and the area's order, limit and counts.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "battle/actions/ActionContextData.h"
#include "battle/actions/ProjectileActions.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/level/LevelFixture.h"

namespace GameLogic::test {
namespace {

// Notes the landing point its context sees and whether it saw an earlier mark.
struct LandingProbe : IRunableAction {
  // Not owned: it points at the fixture's landing list, which has to outlive every run of the
  // probe.
  std::vector<std::string>* seen = nullptr;
  // Each run adds exactly two entries, the point and then the mark, so the size of the list tells
  // how often the probe ran. The mark is set last; a later run in the same context would report
  // "marked".
  void Run(InvokeContext& context) override {
    const GameDataValue hit = context.GetValue(kProjectHitPosition);
    seen->push_back(hit.type == GameDataValue::Type::Float2 ? Float2ToString(hit.value.floa2Value) : "none");
    seen->push_back(context.GetValue("mark").IsNull() ? "fresh" : "marked");
    context.SetValue("mark", GameDataValue(true));
  }
};

class ProjectileActionTest : public CreationFixture {
 protected:
  RunableActionList Probe() {
    auto probe = std::make_shared<LandingProbe>();
    probe->seen = &landing;
    ActionSetConfig set;
    set.actionList.emplace_back(probe);
    RunableActionList list;
    list.actions.push_back(set);
    return list;
  }
  // The throw starts at the origin. With bindEntity set, the projectile becomes the context's
  // currentDerivative, which is how the tests get hold of it.
  std::shared_ptr<ProjectProjectileAction> Throw(float2 target, float maxHight, float hSpeed) {
    auto action = std::make_shared<ProjectProjectileAction>();
    action->targetPosition = At(target);
    action->maxHight = maxHight;
    action->hSpeed = hSpeed;
    action->finishAction = Probe();
    action->bindEntity = true;
    action->position = At({});
    return action;
  }
  std::vector<std::string> landing;
};

// Rising to 2 and falling back takes 2 * sqrt(2 * 2 / 9.8), about 1.2778 s. The function returns
// false where no time can be worked out.
TEST_F(ProjectileActionTest, FlightTimeFromTheHeightIsBitExact) {
  float time = 0.0f;
  ASSERT_TRUE(ProjectFlightTime(9.8f, 2.0f, 0.0f, {}, {}, time));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(time), 0x3fa38d6au) << time;  // 1.2777531
  EXPECT_FALSE(ProjectFlightTime(9.8f, 0.0f, 0.0f, {}, {1.0f, 0.0f}, time)) << "no height, no speed";
  EXPECT_FALSE(ProjectFlightTime(0.0f, 2.0f, 0.0f, {}, {}, time)) << "a height without gravity";
}

TEST_F(ProjectileActionTest, AHighThrowLandsAndEndsItsEntityAfterTheFlight) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  Throw({5.0f, 0.0f}, 2.0f, 0.0f)->Run(context);
  GameEntity* bound = context.currentDerivative();
  ASSERT_NE(bound, host);
  // The id is taken while the entity lives; after the landing the pointer must not be used, but
  // Alive(id) can still be asked.
  const std::uint32_t id = bound->entityId();
  // 1.2 s is short of the 1.2778 s flight, and three more ticks bring the clock to 1.3 s.
  RunSeconds(1.2f);
  EXPECT_TRUE(landing.empty());
  EXPECT_TRUE(Alive(id));
  Ticks(3);
  EXPECT_EQ(landing, (std::vector<std::string>{Float2ToString({5.0f, 0.0f}), "fresh"}));
  EXPECT_FALSE(Alive(id));
  EXPECT_TRUE(context.GetValue(kProjectHitPosition).IsNull()) << "the landing point is the finish context's";
}

// The flight lasts 0.5 / 10 = 0.05 s, but the finish waits for at least 0.1 s. The entity's end
// and the finish action are therefore separate tasks; four ticks, about 0.133 s, cover both.
TEST_F(ProjectileActionTest, AShortFlatThrowEndsItsEntityFirstAndFinishesNoSoonerThanATenth) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  Throw({0.5f, 0.0f}, 0.0f, 10.0f)->Run(context);
  const std::uint32_t id = context.currentDerivative()->entityId();
  Ticks(2);  // 0.067 s: past the 0.05 s flight, short of the 0.1 s finish.
  EXPECT_FALSE(Alive(id));
  EXPECT_TRUE(landing.empty());
  Ticks(2);
  EXPECT_EQ(landing.size(), 2u);
}

TEST_F(ProjectileActionTest, AProjectileOutlivingItsHostStillLandsAsCaptured) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  auto shot = Throw({1.0f, 0.0f}, 0.0f, 5.0f);
  shot->finishAction.actions[0].actionList.emplace_back(Rec("landed"));
  shot->Run(context);
  // The host goes before the 1 / 5 = 0.2 s flight is over, so the finish action has to work from
  // what was captured at the throw.
  host->Destroy();
  Tick();
  RunSeconds(0.3f);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"landed"}));
  EXPECT_EQ(landing.front(), Float2ToString({1.0f, 0.0f}));
}

// The host stands on the target point while the start position is the origin, about 2.83 away, so
// finishing at once rests on measuring the flight from the host.
TEST_F(ProjectileActionTest, AThrowAtTheHostFinishesAtOnceAndMakesNothing) {
  AgentEntity* host = MakeAt(1, {2.0f, 2.0f});
  InvokeContext context(host);
  // Ids are handed out in sequence, so an entity made before and one made after differ by exactly
  // 1 only if the throw created none.
  const std::uint32_t before = world->entityManager()->CreateEntity<GameEntity>()->entityId();
  Throw({2.0f, 2.0f}, 0.0f, 10.0f)->Run(context);
  EXPECT_EQ(landing, (std::vector<std::string>{"none", "fresh"})) << "in the throwing context";
  EXPECT_EQ(context.currentDerivative(), host);
  EXPECT_EQ(world->entityManager()->CreateEntity<GameEntity>()->entityId(), before + 1) << "no entity between";
}

// Five agents at x = 0 to 0.8 lie within the radius of 3; the host at (30, 30) does not. The
// actions run for two of them, but targetCount reports all five.
TEST_F(ProjectileActionTest, AreaRunsUpToItsLimitEachInItsOwnContextAndCountsAll) {
  AgentEntity* host = MakeAt(1, {30.0f, 30.0f});
  for (int i = 0; i < 5; ++i) MakeAt(2, {static_cast<float>(i) * 0.2f, 0.0f});
  auto catchable = std::make_shared<FetchDownCreateEntityConfig>();
  catchable->shape = Shape{Shape::ShapeType::Circle, {0.2f, 0.0f}, 0.0f};
  InvokeContext context(host);
  const std::uint32_t caught = Create(Recipe(catchable), {0.5f, 0.5f}, context)->entityId();
  Tick();
  auto area = std::make_shared<MakeAoeAction>();
  auto selector = std::make_shared<FixedRegion>();
  selector->region = Region{{0.0f, 0.0f}, fw::rotation2::Identity, Shape{Shape::ShapeType::Circle, {3.0f, 0.0f}, 0.0f}};
  area->region.selector = selector;
  area->countLimit = 2.0f;
  area->fetchDownProjectile = true;
  area->actions = Probe();
  area->actions.actions[0].actionList.emplace_back(Rec("aoe"));
  area->Run(context);
  // Two runs give four entries. The second "fresh" shows that the mark set for the first target
  // did not carry over to the next.
  EXPECT_EQ(landing, (std::vector<std::string>{"none", "fresh", "none", "fresh"}));
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_NE(Seen()[0].find("state=1"), std::string::npos) << "run as an area";
  MakeAoeContext counted;
  ASSERT_TRUE(context.GetData(counted));
  // The count is read from the caller's context. The catchable projectile also lies in the area
  // but is not counted, or this would be 6.
  EXPECT_EQ(counted.targetCount, 5);
  Tick();
  EXPECT_FALSE(Alive(caught)) << "caught whatever its camp";
}

}  // namespace
}  // namespace GameLogic::test
