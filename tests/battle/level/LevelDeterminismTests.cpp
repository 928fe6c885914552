/*
 * Fights one level setup three times through BattleRun, twice headless and once with a recording
 * view, and compares the end ticks and the whole logs. The world's own random draws decide when an
 * enemy dies and which one, so a draw more or less in one run shifts the later deaths. The level
 * then ends on another tick or logs differently, and the comparison fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/level/LevelFixture.h"
#include "support/BattleRun.h"

namespace GameLogic::test {
namespace {

class LevelDeterminismTest : public LevelFixture {
 protected:
  // Enemies die when the world's draws say so, until the level ends the battle.
  BattleRecord Battle(const std::string& name, bool withView) {
    RecordingWorld view;
    return BattleRun(name, withView ? &view : nullptr, [&](BattleStage& stage) { KillByDraws(stage); });
  }
  void KillByDraws(BattleStage& stage) {
    PVELevelConfig config;
    config.killAllToWin = true;
    config.timeLimitation = 20.0f;
    PVELevel* level = PVELevel::CreateLevel(stage.Arg(21), std::make_shared<PVELevelConfig>(config),
                                            std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    Make(0);
    std::vector<AgentEntity*> enemies;
    for (int i = 0; i < 4; ++i) enemies.push_back(Make(1));
    level->onUpdateEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [&] {
      if (world->GetRandom(0, 100) >= 3) return;
      // The index needs an exclusive upper bound, because the list holds four enemies, 0 to 3.
      AgentEntity* enemy = enemies[static_cast<std::size_t>(world->GetRandom(0, 4))];
      // The draw may pick an enemy that is already dead; the tick then passes without a death.
      if (!enemy->agentState()->IsDead()) enemy->Die(nullptr);
    }));
    world->StartWorld();
    // 750 ticks are 25 s at 30 ticks a second, past the 20 s limit, so the level ends even when
    // the draws leave enemies alive.
    for (int i = 0; i < 30 * 25 && !level->gameOver; ++i) Tick();
    EXPECT_TRUE(level->gameOver);
  }
};

TEST_F(LevelDeterminismTest, SameSeedEndsOnTheSameTickWithTheSameLogHeadlessOrWithView) {
  const BattleRecord first = Battle("first", false);
  const BattleRecord second = Battle("second", false);
  const BattleRecord viewed = Battle("viewed", true);
  // Rules out a battle that ends at once, for which equal ticks and logs would prove little.
  EXPECT_GT(first.endTick, 1u);
  EXPECT_EQ(first.endTick, second.endTick);
  EXPECT_EQ(first.endTick, viewed.endTick);
  EXPECT_NE(first.log.find("PushLogFormat GameOver True"), std::string::npos);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.log, viewed.log);
}

}  // namespace
}  // namespace GameLogic::test
