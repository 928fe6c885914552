/*
 * Checks three records of ability use: the level statistics, the battle log file and the agent's
 * debug text. Released sends a release event through the world's event manager, and the statistics
 * take it in at the next tick. The log test instead calls the log's handler directly and compares
 * what was added to the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/agents/AgentFixture.h"
#include "support/TempFolder.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/LevelStatistics.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

class AbilityRecordsTest : public AbilityFixture {
 protected:
  AbilityRecordsTest() {
    LocalBattleLog::SetPersistentDataPath(folder.path());
    Bounds(40.0f, 40.0f);
    agent = Walker(1.0f);
    agent->agentAI()->Active = false;
  }
  // The path is static and outlives the fixture. Resetting it keeps later tests from writing to a
  // temporary folder that is gone.
  ~AbilityRecordsTest() override { LocalBattleLog::SetPersistentDataPath({}); }
  // Sends only the event and plays nothing, so neither readiness nor cooldown can stop two
  // releases in a row.
  void Released(ReleasableAbility* ability, GameEntity* target = nullptr) {
    world->worldEventManager().DispatchAgentEvent(agent, AgentEvent::ReleseAbility,
                                                  ReleasableAbilityEvent{ability, target});
  }

  app::test::TempFolder folder;
  AgentEntity* agent = nullptr;
};

TEST_F(AbilityRecordsTest, StatisticsCountSmallSkillAndUltimateReleasesAtTheFlush) {
  LevelStatistics* statistics = world->levelStatistics();
  statistics->AddAgentMonitor("hero", agent);
  statistics->AddCampMonitor(1);
  ReleasableAbility* ultimate = Learn(agent, AbilityConfig(Type::Ultimate));
  ReleasableAbility* normal = Learn(agent, AbilityConfig(Type::Normal));
  ReleasableAbility* little = Learn(agent, AbilityConfig(Type::Little));
  Released(ultimate);
  Released(ultimate);
  Released(normal);
  Released(little);
  EXPECT_EQ(statistics->GetAgentStatistic("hero").releasableUltimateAbilityCount, 0) << "queued until the flush";
  Tick();
  const auto record = statistics->GetAgentStatistic("hero");
  // Of the four events the two ultimates and the one small skill are counted; the Normal release
  // shows up in neither number.
  EXPECT_EQ(record.releasableUltimateAbilityCount, 2);
  EXPECT_EQ(record.releasableLittleAbilityCount, 1);
  EXPECT_EQ(statistics->GetCampStatistic(1), LevelStatistics::StatisticsData{});
}

TEST_F(AbilityRecordsTest, TheBattleLogWritesEachReleaseWithItsHostAndTarget) {
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  AgentEntity* enemy = Make(2, {2.0f, 0.0f});
  Join();
  ReleasableAbility* ability = Learn(agent, AbilityConfig(Type::Little, "fire"));
  log->WriteLog();
  // The log is written out first and its length taken, so the comparison below sees just the two
  // entries that follow.
  const std::size_t start = app::test::ReadText(log->filePath()).size();
  // Each entry contains the agent's state text, so it is taken right beside the calls, while
  // nothing changes the agent.
  const std::string state = agent->GetAgentDebugState();
  log->OnReleasableAbilityEvent(agent, ReleasableAbilityEvent{ability, enemy});
  log->OnReleasableAbilityEvent(agent, ReleasableAbilityEvent{ability, nullptr});
  const std::string id = std::to_string(agent->entityId());
  const std::string tick = std::to_string(world->worldTick);
  const std::string head = "OnReleasableAbilityEvent " + tick + ":" + id + " " + state + "\n";
  // An entry has a head with tick, host id and state, then a row with host, ability name and
  // target. Without a target the T: part is left out entirely.
  EXPECT_EQ(app::test::ReadText(log->filePath()).substr(start), head + "H:" + id + " Name:fire T:" +
                                                         std::to_string(enemy->entityId()) + "\n" + head + "H:" + id +
                                                         " Name:fire\n");
  platform::engine::Object::Destroy(log->gameObject());
  // A frame of zero length lets the destruction finish while the temporary folder still exists.
  engine.RunFrame(0.0f);
}

TEST_F(AbilityRecordsTest, TheDebugStateCountsTheAbilities) {
  Learn(agent, AbilityConfig(Type::Little));
  Learn(agent, AbilityConfig(Type::Normal));
  agent->abilityManager()->LearnPassiveAbility(std::make_shared<PassiveAbilityConfigAsset>());
  // Releasable and passive abilities are counted apart, 2 and 1. The odd spelling belongs to the
  // text format and must match exactly.
  EXPECT_NE(agent->GetAgentDebugState().find("albilityCount:2,PassiveAbility1,"), std::string::npos);
}

}  // namespace
}  // namespace GameLogic::test
