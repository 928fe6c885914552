// A battle shown through the real presentation writes the headless battle's
// log byte for byte, whatever the engine generator's seed: the view draws
// from its own generator and gives the logic nothing back.
#include <gtest/gtest.h>

#include <string>

#include "battle/agents/AgentFixture.h"
#include "battle/level/PVELevel.h"
#include "platform/engine/Random.h"
#include "presentation/EntityClient.h"
#include "presentation/RepresentWorld.h"
#include "support/BattleRun.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

class PresentedBattleTest : public AbilityFixture {
 protected:
  PresentedBattleTest() {
    RepresentWorld::SetMaker([](const std::string&) -> RepresentWorld* {
      return platform::engine::GameObject::Create("RepresentWorld")->AddComponent<view::RepresentWorld>();
    });
  }
  ~PresentedBattleTest() override { RepresentWorld::SetMaker(nullptr); }

  // 20 s of a swordsman against an archer; every entity's view hops now and
  // then from the engine's generator, which a headless run never touches.
  BattleRecord Duel(const std::string& name, bool withView, std::int32_t engineSeed) {
    return BattleRun(name, withView, [&](BattleStage& stage) {
      auto level = std::make_shared<PVELevelConfig>();
      level->endless = true;
      PVELevel::CreateLevel(stage.Arg(5), level, std::make_shared<LevelConfigAsset>());
      world = GameWorld::activedWorld();
      shownWorlds += world->view() != nullptr ? 1 : 0;
      agents = world->agentManager();
      Bounds(30.0f, 12.0f);
      auto sword = Swordsman();
      auto bow = Archer();
      AgentEntity* swordsman = Make(1, {-8.0f, 1.0f}, sword);
      AgentEntity* archer = Make(2, {8.0f, -1.0f}, bow);
      world->StartWorld();
      platform::engine::Random::InitState(engineSeed);
      for (int tick = 0; tick < 600; ++tick) {
        if (withView && tick % 50 == 0) {
          for (AgentEntity* agent : {swordsman, archer}) {
            auto* client = agent->gameObject()->GetComponent<view::EntityClient>();
            if (client) client->MoveToHight(platform::engine::Random::Range(0.5f, 2.0f), 0.4f);
          }
        }
        world->OnFrame(world->gameTime().tickInterval * 1.001f);
      }
    });
  }
  int shownWorlds = 0;
};

TEST_F(PresentedBattleTest, APresentedDuelLogsWhatTheHeadlessOneLogsAtEveryEngineSeed) {
  const BattleRecord headless = Duel("headless", false, 1);
  EXPECT_EQ(shownWorlds, 0);
  for (const std::int32_t seed : {1, 77, 90210}) {
    const BattleRecord shown = Duel("shown" + std::to_string(seed), true, seed);
    EXPECT_EQ(shown.log, headless.log) << "engine seed " << seed;
    EXPECT_EQ(shown.draws.ranged, headless.draws.ranged);
  }
  EXPECT_EQ(shownWorlds, 3);
  EXPECT_GT(CountOf(headless.log, "PushLogFormat MakeDecision"), 50u);
}

}  // namespace
}  // namespace GameLogic::test
