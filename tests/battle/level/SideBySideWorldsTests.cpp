// Two battles in one process, their ticks interleaved one by one, each write
// the battle log they write when played alone through the class-wide entry.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/level/PVELevel.h"
#include "battle/world/LocalBattleLog.h"
#include "support/TempFolder.h"

namespace GameLogic::test {
namespace {

// "" when both texts are the same, else the first line at which they differ.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, l));
    const bool moreRight = static_cast<bool>(std::getline(right, r));
    if (!moreLeft && !moreRight) return {};
    if (moreLeft != moreRight || l != r) return "line " + std::to_string(line) + ":\n" + l + "\n  vs\n" + r;
  }
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A battle's seed and line-up: swordsmen of camp 1 against archers of camp 2.
struct Lineup {
  std::int32_t seed;
  int swordsmen;
  int archers;
};

class SideBySideWorldsTest : public AbilityFixture {
 protected:
  SideBySideWorldsTest() {
    LocalBattleLog::SetPersistentDataPath(folder.path());
    auto selector = std::make_shared<SingleAgentSelector>();
    selector->filter = std::make_shared<AgentTargetFilter>(CampRalation::None);
    common->confusionTargetSelector = selector;
    Bounds(30.0f, 12.0f);
    // Each battle makes its own world.
    GameWorld::DestroyCurrentWorld();
  }
  ~SideBySideWorldsTest() override { LocalBattleLog::SetPersistentDataPath({}); }

  struct Battle {
    GameWorld* world = nullptr;
    LocalBattleLog* log = nullptr;
    AgentEntity* confused = nullptr;
    int tick = 0;
  };

  static LocalBattleLog* OpenLog(const std::string& name) {
    auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    log->CraeteLogFile(name);
    return log;
  }
  static CreateWorldArg Arg(std::int32_t seed) {
    CreateWorldArg arg;
    arg.randomSeed = seed;
    arg.noRepresent = true;
    return arg;
  }

  // An endless level with the line-up facing each other across the field;
  // the first archer is confused for 3 s from tick 200.
  void Setup(Battle& battle, const Lineup& lineup) {
    world = battle.world;
    agents = world->agentManager();
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    world->SetGameLevel(std::make_unique<PVELevel>(*world, level, std::make_shared<LevelConfigAsset>()));
    auto sword = Swordsman();
    auto bow = Archer();
    for (int i = 0; i < lineup.swordsmen; ++i) Make(1, {-8.0f, 2.0f * static_cast<float>(i)}, sword);
    for (int i = 0; i < lineup.archers; ++i) {
      AgentEntity* archer = Make(2, {8.0f, -2.0f * static_cast<float>(i)}, bow);
      if (i == 0) battle.confused = archer;
    }
    world->StartWorld();
  }
  static void Step(Battle& battle) {
    if (battle.tick == 200) battle.confused->agentState()->AddFlagState(AgentFlagState::Confusion);
    if (battle.tick == 290) battle.confused->agentState()->RemoveFlagState(AgentFlagState::Confusion);
    battle.world->OnFrame(battle.world->gameTime().tickInterval * 1.001f);
    ++battle.tick;
  }
  static std::string Text(LocalBattleLog* log) {
    log->WriteLog();
    return app::test::ReadText(log->filePath());
  }
  void CloseLog(LocalBattleLog* log) {
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
  }

  // The battle as the scripts start one: the active world with the registered log.
  std::string Alone(const Lineup& lineup, const std::string& name) {
    Battle battle;
    battle.log = OpenLog(name);
    battle.world = GameWorld::CreateAndActiveWorld(Arg(lineup.seed));
    Setup(battle, lineup);
    while (battle.tick < kTicks) Step(battle);
    const std::string text = Text(battle.log);
    GameWorld::DestroyCurrentWorld();
    CloseLog(battle.log);
    return text;
  }

  static constexpr int kTicks = 600;
  app::test::TempFolder folder;
};

TEST_F(SideBySideWorldsTest, InterleavedTicksGiveEachBattleTheLogItWritesAlone) {
  const Lineup duel{5, 1, 1};
  const Lineup skirmish{11, 2, 1};
  const std::string duelAlone = Alone(duel, "duelAlone");
  const std::string skirmishAlone = Alone(skirmish, "skirmishAlone");
  // Both are real battles, and different ones.
  for (const std::string* text : {&duelAlone, &skirmishAlone}) {
    EXPECT_GT(Count(*text, "Name:Slash"), 3u);
    EXPECT_GT(Count(*text, "Name:Shot"), 3u);
    EXPECT_GT(Count(*text, "PushLogFormat MakeDecision"), 100u);
    EXPECT_GT(Count(*text, "GetRandomC"), 0u);
  }
  EXPECT_NE(FirstDifferentLine(duelAlone, skirmishAlone), "");

  Battle a;
  a.log = OpenLog("duel");
  a.world = GameWorld::CreateWorld(Arg(duel.seed), WorldServices{nullptr, a.log, configs});
  Setup(a, duel);
  Battle b;
  b.log = OpenLog("skirmish");
  b.world = GameWorld::CreateWorld(Arg(skirmish.seed), WorldServices{nullptr, b.log, configs});
  Setup(b, skirmish);
  ASSERT_NE(a.confused, nullptr);
  ASSERT_NE(b.confused, nullptr);
  EXPECT_EQ(GameWorld::activedWorld(), nullptr);
  while (a.tick < kTicks) {
    Step(a);
    Step(b);
  }
  const std::string duelBeside = Text(a.log);
  const std::string skirmishBeside = Text(b.log);
  a.world->DisposeWorld();
  b.world->DisposeWorld();
  engine.RunFrame(0.0f);
  CloseLog(a.log);
  CloseLog(b.log);

  EXPECT_EQ(FirstDifferentLine(duelAlone, duelBeside), "");
  EXPECT_EQ(FirstDifferentLine(skirmishAlone, skirmishBeside), "");
}

TEST_F(SideBySideWorldsTest, AWorldMadeBesideLeavesTheActiveWorldAndItsServicesAlone) {
  LocalBattleLog* given = OpenLog("given");
  GameWorld* active = GameWorld::CreateAndActiveWorld(Arg(3));
  LocalBattleLog* registered = OpenLog("registered");
  GameWorld* beside = GameWorld::CreateWorld(Arg(4), WorldServices{nullptr, given, configs});
  // The log woken last is registered, and the active world follows it; the
  // world made beside keeps the one it was given.
  EXPECT_EQ(GameWorld::activedWorld(), active);
  EXPECT_EQ(active->battleLog(), registered);
  EXPECT_EQ(active->configs(), configs);
  EXPECT_EQ(beside->battleLog(), given);
  EXPECT_EQ(registered->world(), active);
  EXPECT_EQ(given->world(), beside);
  beside->DisposeWorld();
  EXPECT_EQ(given->world(), nullptr);
  EXPECT_FALSE(active->isDisposed());
  GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(registered->world(), nullptr);
  engine.RunFrame(0.0f);
  CloseLog(registered);
  CloseLog(given);
}

}  // namespace
}  // namespace GameLogic::test
