#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "battle/actions/ActionFixture.h"
#include "battle/level/LevelFixture.h"
#include "battle/world/GameScene.h"
#include "battle/level/SceneBoundaryAbility.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"

namespace GameLogic::test {
namespace {

// A 20 × 10 scene centred on (0, 0) under a level, whose tick applies the sides.
class SceneBoundaryTest : public LevelFixture {
 protected:
  SceneBoundaryTest() {
    RegisterTestActions();
    Seen().clear();
    config = std::make_shared<SceneConfigAsset>();
    config->size = {20.0f, 10.0f};
    scene->sceneConfig = config;
    level = MakePve();
    world->StartWorld();
  }
  static void Rules(SceneBoundary& side, const char* name, SceneBoundaryType type) {
    side = SceneBoundary{};
    side.boundaryType = type;
    side.hitBoundaryAction.list().AddAction(SetOf(std::string("hit.") + name));
    side.overBoundaryAction.list().AddAction(SetOf(std::string("over.") + name));
  }
  static ActionSetConfig SetOf(std::string name) {
    auto action = std::make_shared<RecordingAction>();
    action->name = std::move(name);
    ActionSetConfig set;
    set.actionList.push_back(action);
    return set;
  }

  std::shared_ptr<SceneConfigAsset> config;
  PVELevel* level = nullptr;
};

TEST_F(SceneBoundaryTest, SidesRunTheirActionsAndAirWallsKeepAgentsIn) {
  using T = SceneBoundaryType;
  struct Row {
    const char* rule;
    T left;
    float2 at;
    float2 after;
    std::vector<std::string> seen;
  } rows[] = {
      {"an air wall touched at -9.8 puts the agent back at -9.5", T::AirWall, {-9.8f, 0.0f}, {-9.5f, 0.0f}, {"hit.left"}},
      {"an air wall crossed at -10.2 runs both actions and puts it back", T::AirWall, {-10.2f, 0.0f}, {-9.5f, 0.0f},
       {"hit.left", "over.left"}},
      {"a cliff touched runs its hit action and moves nobody", T::Cliff, {-9.8f, 0.0f}, {-9.8f, 0.0f}, {"hit.left"}},
      {"a corner meets two walls, each measured from the start of the turn", T::AirWall, {-9.8f, -4.8f},
       {-9.5f, -4.5f}, {"hit.left", "hit.down"}},
      {"the top and right walls", T::AirWall, {9.9f, 4.9f}, {9.5f, 4.5f}, {"hit.right", "hit.top"}},
      {"inside, clear of every side: nothing", T::AirWall, {0.0f, 0.0f}, {0.0f, 0.0f}, {}},
  };
  AgentEntity* agent = Make(1);
  Tick();
  ASSERT_NE(level->sceneBoundary, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Rules(config->leftSceneBoundary, "left", row.left);
    Rules(config->rightSceneBoundary, "right", T::AirWall);
    Rules(config->downSceneBoundary, "down", T::AirWall);
    Rules(config->topSceneBoundary, "top", T::AirWall);
    agent->SetPosition(row.at);
    Seen().clear();
    level->sceneBoundary->HandleEntityOutOfSceneBoundry();
    EXPECT_EQ(SeenNames(), row.seen);
    EXPECT_FLOAT_EQ(agent->position().x, row.after.x);
    EXPECT_FLOAT_EQ(agent->position().y, row.after.y);
    for (const std::string& line : Seen()) EXPECT_NE(line.find("target=" + std::to_string(agent->entityId())), std::string::npos);
  }
}

TEST_F(SceneBoundaryTest, TheLevelAppliesTheSidesEveryTick) {
  AgentEntity* agent = Make(1);
  Tick();
  agent->SetPosition({-9.8f, 0.0f});
  Tick();
  EXPECT_FLOAT_EQ(agent->position().x, -9.5f);
}

// The level asks the sides only of agents that touched one when the tick's
// list was taken or that the crowd step moved: an agent carried into a wall
// by its motion during the step is still put back in the same tick, in list
// order with one that stood against the wall all along.
TEST_F(SceneBoundaryTest, AnAgentTheCrowdStepMovesIntoAWallIsPutBackInTheSameTick) {
  Rules(config->leftSceneBoundary, "left", SceneBoundaryType::AirWall);
  AgentEntity* standing = Make(1);
  AgentEntity* inside = Make(1);
  AgentEntity* carried = Make(1);
  Tick();
  standing->SetPosition({-9.8f, 0.0f});
  inside->SetPosition({0.0f, 0.0f});
  carried->SetPosition({-9.2f, 3.0f});
  LinearMotionArg push;
  push.direction = {-1.0f, 0.0f};
  push.initSpeed = 60.0f;
  ASSERT_NE(carried->movementControl()->AddMotionData<LinearMotion>(push, MotionPriority::Mechanics), nullptr);
  Seen().clear();
  Tick();
  // The step keeps a motion inside the scene, so the wall is touched, not crossed.
  ASSERT_EQ(SeenNames(), (std::vector<std::string>{"hit.left", "hit.left"}));
  EXPECT_NE(Seen()[0].find("target=" + std::to_string(standing->entityId())), std::string::npos);
  EXPECT_NE(Seen()[1].find("target=" + std::to_string(carried->entityId())), std::string::npos);
  EXPECT_FLOAT_EQ(standing->position().x, -9.5f);
  EXPECT_FLOAT_EQ(carried->position().x, -9.5f);
  EXPECT_FLOAT_EQ(inside->position().x, 0.0f);
}

// The level keeps its tick's agent list from tick to tick until an agent is
// listed or ends: one made between two ticks joins the entity list in the next
// tick's late pass and is asked about from the tick after, and one that ended
// is not asked about again.
TEST_F(SceneBoundaryTest, TheLevelsAgentListFollowsAgentsMadeAndEndedBetweenTicks) {
  Rules(config->leftSceneBoundary, "left", SceneBoundaryType::AirWall);
  AgentEntity* first = Make(1);
  Tick();
  AgentEntity* later = Make(1);
  Tick();
  later->SetPosition({-9.8f, 1.0f});
  Seen().clear();
  Tick();
  EXPECT_EQ(SeenNames(), std::vector<std::string>{"hit.left"});
  EXPECT_FLOAT_EQ(later->position().x, -9.5f);
  const std::uint32_t laterId = later->entityId();
  later->DisposeEntity();
  first->SetPosition({-9.8f, 0.0f});
  Seen().clear();
  Tick();
  ASSERT_EQ(SeenNames(), std::vector<std::string>{"hit.left"});
  EXPECT_NE(Seen()[0].find("target=" + std::to_string(first->entityId())), std::string::npos);
  EXPECT_EQ(Seen()[0].find("target=" + std::to_string(laterId)), std::string::npos);
  EXPECT_FLOAT_EQ(first->position().x, -9.5f);
}

TEST_F(SceneBoundaryTest, ACliffCrossedKillsThrowsOutwardAndTheAgentIsGoneHalfASecondLater) {
  // The death alone would take the agent away only after 3 s.
  auto* configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
  configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
  configs->globalGameConfig->agentCommonConfig = std::make_shared<AgentCommonConfig>();
  configs->globalGameConfig->agentCommonConfig->dieToDisappearTime = 3.0f;
  Rules(config->leftSceneBoundary, "left", SceneBoundaryType::Cliff);
  AgentEntity* agent = Make(1);
  Tick();
  agent->SetPosition({-10.2f, 0.0f});
  Seen().clear();
  level->sceneBoundary->HandleEntityOutOfSceneBoundry();
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"hit.left", "over.left"}));
  EXPECT_TRUE(agent->IsDead());
  auto* fall = dynamic_cast<LinearMotion*>(agent->movementControl()->forceMotionBehavior());
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->config.direction, (float2{-1.0f, 0.0f}));
  EXPECT_EQ(fall->config.initSpeed, 10.0f);
  EXPECT_EQ(fall->config.maxDistance, 2.0f);
  for (int i = 0; i < 14; ++i) Tick();
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::Disappeared));
  for (int i = 0; i < 2; ++i) Tick();
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::Disappeared));
  agent->movementControl()->StopAllMotion();
  SceneBoundaryAbility::OverCliff(agent, {-1.0f, 0.0f});
  EXPECT_FALSE(agent->movementControl()->isForceMoving()) << "the dead do not fall again";
  platform::engine::Object::Destroy(configs->gameObject());
}

TEST_F(SceneBoundaryTest, AnAgentCarriedPastACliffByAMotionDoesNotFall) {
  Rules(config->leftSceneBoundary, "left", SceneBoundaryType::Cliff);
  AgentEntity* agent = Make(1);
  Tick();
  agent->SetPosition({-10.2f, 0.0f});
  // As the crowd step leaves it in a tick with a motion displacement.
  agent->movementControl()->isMechanicsMoving = true;
  Seen().clear();
  level->sceneBoundary->HandleEntityOutOfSceneBoundry();
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"hit.left", "over.left"}));
  EXPECT_FALSE(agent->IsDead());
}

// The check asks all four sides of every agent at once, and the level asks
// them of four agents at once; both must answer as the four plain comparisons
// do, on the edges, with odd radii and with NaN, in every lane.
TEST(SceneBoundarySideTest, AnswersAsTheFourPlainComparisons) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> coordinate(-12.0f, 12.0f);
  std::uniform_real_distribution<float> radius(-1.0f, 3.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f, -0.0f, 0.5f, -0.5f, nan, inf, -inf, 1e-30f};
  struct Box {
    float left, down, right, top;
  };
  for (const Box box : {Box{-10.0f, -5.0f, 10.0f, 5.0f}, Box{-0.3f, 2.7f, 19.1f, 3.3f}, Box{0.0f, -0.0f, 0.0f, 0.0f}}) {
    const SceneBoundaryAbility::SideTest sides(box.left, box.down, box.right, box.top);
    int mismatches = 0;
    SceneBoundaryAbility::SideTest::Lanes xs{}, ys{}, rs{};
    unsigned plainOfFour = 0;
    for (int k = 0; k < 400000; ++k) {
      float2 at{coordinate(random), coordinate(random)};
      float r = radius(random);
      // On an edge exactly, or with a radius that sits the body on one.
      if (k % 7 == 0) at.x = (k % 2 == 0) ? box.left + r : box.right - r;
      if (k % 11 == 0) at.y = (k % 2 == 0) ? box.top : box.down;
      if (k % 13 == 0) r = specials[k % 8];
      if (k % 17 == 0) at.x = specials[(k / 17) % 8];
      const bool plain = at.x < box.left + r || at.x > box.right - r || at.y < box.down + r || at.y > box.top - r;
      if (sides.TouchesAny(at, r) != plain && ++mismatches <= 5) {
        ADD_FAILURE() << "at (" << at.x << ", " << at.y << ") r " << r;
      }
      const int lane = k % 4;
      xs[lane] = at.x;
      ys[lane] = at.y;
      rs[lane] = r;
      plainOfFour |= (plain ? 1u : 0u) << lane;
      if (lane == 3) {
        if (sides.TouchingOfFour(xs, ys, rs) != plainOfFour && ++mismatches <= 5) {
          ADD_FAILURE() << "four ending at (" << at.x << ", " << at.y << ") r " << r << ": plain bits " << plainOfFour;
        }
        plainOfFour = 0;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace GameLogic::test
