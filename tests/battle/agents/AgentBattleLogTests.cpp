/*
 * Checks the text of the battle log, written to a temporary folder. A scripted battle is run twice
 * and both logs must match character for character; a single death is then compared with the exact
 * lines it should add. Both depend on fixed input: the same agents, the same events at the same
 * ticks and no outside state.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/agents/AgentFixture.h"
#include "battle/world/LocalBattleLog.h"
#include "support/BattleRun.h"
#include "support/TempFolder.h"

namespace GameLogic::test {
namespace {

class AgentBattleLogTest : public WorldFixture {
 protected:
  AgentBattleLogTest() { LocalBattleLog::SetPersistentDataPath(folder.path()); }
  // The path is static and outlasts the fixture, so it is reset here, before the folder member is
  // destroyed.
  ~AgentBattleLogTest() override { LocalBattleLog::SetPersistentDataPath({}); }

  // One battle of six agents in two camps under a fresh log.
  static BattleRecord Battle() { return BattleRun("six agents", nullptr, SixAgents); }
  // Static, so nothing of the fixture can make one run differ from the next.
  static void SixAgents(BattleStage& stage) {
    GameWorld* world = GameWorld::CreateAndActiveWorld(stage.Arg(3));
    auto character = std::make_shared<CharacterConfig>();
    character->bodyRadius = 0.5f;
    std::vector<AgentEntity*> made;
    for (int i = 0; i < 6; ++i) {
      auto config = std::make_shared<AgentConfig>();
      config->characterConfig = character;
      // Values differ per agent, so a log line can be traced to its owner: the sixth has 100 + 10
      // * 5 = 150 hp and 20 + 5 = 25 attack.
      config->SetProperty(AgentPropertyType::MaxHp, 100.0f + 10.0f * i);
      config->SetProperty(AgentPropertyType::HpRecover, 1.5f);
      config->SetProperty(AgentPropertyType::Attack, 20.0f + i);
      // Camps alternate 1, 2, 1, 2, and x runs from -2.5 to 2.5, so the camps stand mixed.
      CreateAgentArg where;
      where.camp = 1 + i % 2;
      where.position = {static_cast<float>(i) - 2.5f, 0.25f * static_cast<float>(i)};
      made.push_back(world->agentManager()->CreateAgent(where, config));
    }
    world->StartWorld();
    for (int tick = 0; tick < 70; ++tick) {
      if (tick == 5) made[0]->agentState()->AddFlagState(AgentFlagState::Invincible);
      if (tick == 10) made[1]->damageBahavior()->LoseHp(60);
      // The killer is set before hp drops to 0, so it is in place for whatever the drop sets off.
      if (tick == 20) made[2]->damageBahavior()->killer = made[3];
      if (tick == 20) made[2]->damageBahavior()->SetHp(0);
      if (tick == 30) made[0]->agentState()->RemoveFlagState(AgentFlagState::Invincible);
      if (tick == 40) made[4]->fightProperty().AddPropertyValue(AgentPropertyType::MaxHp, 50.0f);
      if (tick == 50) stage.log().LogAgentsState(made[5]);
      // Slightly over one tick, so rounding cannot leave a frame short; the surplus over 70 frames
      // is 0.7 of a tick, too little for an extra one.
      world->OnFrame(world->gameTime().tickInterval * 1.01f);
    }
  }

  app::test::TempFolder folder;
};

TEST_F(AgentBattleLogTest, SixAgentsInTwoCampsGiveTheSameLogEveryRun) {
  const BattleRecord first = Battle();
  // Run in the same process, so state left behind by the first battle would show up as a
  // difference.
  const BattleRecord second = Battle();
  EXPECT_EQ(first.log, second.log);
  EXPECT_NE(first.log.find("AgentFightProperty:\nMaxHp:150(150+0)\nAttack:25(25+0)\nHpRecover:1.5(1.5+0)\n"),
            std::string::npos);
  EXPECT_NE(first.log.find("PushLogFormat.AddFlagState 2 Invincible"), std::string::npos);
  EXPECT_NE(first.log.find("PushLogFormat.RemoveFlagState 2 Invincible"), std::string::npos);
}

TEST_F(AgentBattleLogTest, DeathWritesTheOnDieLineWithTheAgentsState) {
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  CreateWorldArg arg;
  arg.randomSeed = 3;
  GameWorld* world = StartedWorld(arg);
  auto config = std::make_shared<AgentConfig>();
  config->characterConfig = std::make_shared<CharacterConfig>();
  config->SetProperty(AgentPropertyType::MaxHp, 10.0f);
  CreateAgentArg where;
  where.camp = 2;
  AgentEntity* agent = world->agentManager()->CreateAgent(where, config);
  // Writes out what is pending first, so that the size taken next marks where the death's own
  // lines begin.
  log->WriteLog();
  const std::filesystem::path path = log->filePath();
  const std::size_t start = app::test::ReadText(path).size();
  agent->Die(nullptr);
  log->LogAgentsState(agent);
  log->LogAgentsState(nullptr);
  log->WriteLog();
  // Hp still reads 10, because Die ends the agent without taking its hp away.
  const std::string state = std::to_string(agent->entityId()) +
                            "position:float2(0f, 0f),rotation:rotation2(0,1),camp:2,hp:10,albilityCount:0,"
                            "PassiveAbility0,buffEffectManager0 occupation :None toDestroy False\n\n";
  // The dead lose free move, and the flag writes its own line.
  const std::string flag = "tick : 0  PushLogFormat.AddFlagState " + std::to_string(agent->entityId()) + " DisableFreeMove\n";
  // The order matters: the OnDie line with its state comes first, then the flag line, then the
  // state asked for by hand.
  EXPECT_EQ(app::test::ReadText(path).substr(start),
            "OnDie 0: " + std::to_string(agent->entityId()) + " " + state + "\n" + flag + state + "\n");
  // The log object goes while the folder and path still stand, since the fixture's destructor runs
  // later.
  platform::engine::Object::Destroy(log->gameObject());
  engine.RunFrame(0.0f);
}

}  // namespace
}  // namespace GameLogic::test
