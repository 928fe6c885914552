#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/TempFolder.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "battle/level/LevelFixture.h"

namespace GameLogic::test {
namespace {

struct SilentView : RepresentWorld {
  void Init(const CreateWorldArg&) override {}
  void PauseWorld(bool) override {}
  void DestroyWorld() override {}
};

class LevelDeterminismTest : public LevelFixture {
 protected:
  LevelDeterminismTest() { LocalBattleLog::SetPersistentDataPath(folder.path()); }
  ~LevelDeterminismTest() override { LocalBattleLog::SetPersistentDataPath({}); }

  struct Run {
    std::uint32_t endTick = 0;
    std::string log;
  };
  // Enemies die when the world's draws say so, until the level ends the battle.
  Run Battle(const std::string& name, bool withView) {
    auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    log->CraeteLogFile(name);
    SilentView view;
    if (withView) RepresentWorld::SetInstance(&view);
    CreateWorldArg arg = Arg(21);
    arg.noRepresent = !withView;
    PVELevelConfig config;
    config.killAllToWin = true;
    config.timeLimitation = 20.0f;
    PVELevel* level = PVELevel::CreateLevel(arg, std::make_shared<PVELevelConfig>(config),
                                            std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    Make(0);
    std::vector<AgentEntity*> enemies;
    for (int i = 0; i < 4; ++i) enemies.push_back(Make(1));
    level->onUpdateEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [&] {
      if (world->GetRandom(0, 100) >= 3) return;
      AgentEntity* enemy = enemies[static_cast<std::size_t>(world->GetRandom(0, 4))];
      if (!enemy->agentState()->IsDead()) enemy->Die(nullptr);
    }));
    world->StartWorld();
    for (int i = 0; i < 30 * 25 && !level->gameOver; ++i) Tick();
    Run run{world->worldTick, {}};
    EXPECT_TRUE(level->gameOver);
    log->WriteLog();
    std::ifstream in(log->filePath(), std::ios::binary);
    run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    GameWorld::DestroyCurrentWorld();
    RepresentWorld::SetInstance(nullptr);
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
    return run;
  }

  app::test::TempFolder folder;
};

TEST_F(LevelDeterminismTest, SameSeedEndsOnTheSameTickWithTheSameLogHeadlessOrWithView) {
  const Run first = Battle("first", false);
  const Run second = Battle("second", false);
  const Run viewed = Battle("viewed", true);
  EXPECT_GT(first.endTick, 1u);
  EXPECT_EQ(first.endTick, second.endTick);
  EXPECT_EQ(first.endTick, viewed.endTick);
  EXPECT_NE(first.log.find("PushLogFormat GameOver True"), std::string::npos);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.log, viewed.log);
}

}  // namespace
}  // namespace GameLogic::test
