/*
 * Fights the same 30 s duel three times through BattleRun and compares the logs as text. Two runs
 * without a view must agree with each other, which shows that the battle repeats, and a third with
 * a view must agree as well, which shows that the view does not influence it. Every run builds its
 * own level and agents inside the BattleRun callback, and the fixture's world pointers are set
 * again there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/level/PVELevel.h"
#include "battle/world/CharactorRepresent.h"
#include "support/BattleRun.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

// The first line at which two logs differ, or empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return {};
  // Goes back from the first differing character to the start of its line. For "x\nab" and "x\nac"
  // the difference is at 3 and the line starts at 2, so "ab" and "ac" are shown, each with up to
  // 200 characters.
  const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return a.substr(start, 200) + "\n  vs\n" + b.substr(start, 200);
}

struct FakeCharacter : CharactorRepresent {
  void CreateRepresentObject(const view::AgentRepresentConfig*) override {}
  void UpdateBodySize() override {}
  void SetVisiable(bool) override {}
};

// Gives every agent a view and notes the ability names shown over them.
struct AbilityNameView : RecordingWorld {
  CharactorRepresent* CreateAgentCleint(AgentEntity&) override {
    characters.push_back(std::make_unique<FakeCharacter>());
    return characters.back().get();
  }
  void ShowAbilityName(AgentEntity& agent, const std::string& abilityId) override {
    calls.push_back(std::to_string(agent.entityId()) + " " + abilityId);
  }
  // Owns the characters handed out as raw pointers. Holding them by unique_ptr keeps those
  // pointers valid when the vector grows.
  std::vector<std::unique_ptr<FakeCharacter>> characters;
};

class DuelDeterminismTest : public AbilityFixture {
 protected:
  DuelDeterminismTest() {
    auto selector = std::make_shared<SingleAgentSelector>();
    selector->filter = std::make_shared<AgentTargetFilter>(CampRalation::None);
    common->confusionTargetSelector = selector;
  }
  // 30 s of a swordsman against an archer, the archer confused for 3 s.
  BattleRecord Duel(const std::string& name, bool withView) {
    // The view ends with this call, so what it was shown has to be read from the returned record.
    AbilityNameView view;
    return BattleRun(name, withView ? &view : nullptr, [&](BattleStage& stage) { SwordAgainstBow(stage); });
  }
  void SwordAgainstBow(BattleStage& stage) {
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    PVELevel::CreateLevel(stage.Arg(5), level, std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    agents = world->agentManager();
    Bounds(30.0f, 12.0f);
    auto sword = Swordsman();
    auto bow = Archer();
    bow->behaviors.releasableabilityList.push_back(Skill(Type::Normal, "Kick", 1.0f, 0.3, 0.0f));
    Make(1, {-8.0f, 1.0f}, sword);
    AgentEntity* archer = Make(2, {8.0f, -1.0f}, bow);
    world->StartWorld();
    // 900 ticks for 30 s means 30 ticks a second, so the confusion from tick 400 to 490 lasts 90
    // ticks, or 3 s.
    for (int tick = 0; tick < 900; ++tick) {
      if (tick == 400) archer->agentState()->AddFlagState(AgentFlagState::Confusion);
      if (tick == 490) archer->agentState()->RemoveFlagState(AgentFlagState::Confusion);
      // Slightly more than one interval, so that rounding can't leave a frame just short of its
      // tick. The surplus adds up to 0.9 of a tick over the run, less than one extra tick.
      world->OnFrame(world->gameTime().tickInterval * 1.001f);
    }
  }
};

TEST_F(DuelDeterminismTest, A30sDuelLogsTheSameTwiceWithAndWithoutAView) {
  const BattleRecord first = Duel("first", false);
  const BattleRecord second = Duel("second", false);
  const BattleRecord shown = Duel("shown", true);
  EXPECT_EQ(FirstDifference(first.log, second.log), "");
  EXPECT_EQ(FirstDifference(first.log, shown.log), "");
  // Two empty logs would also be equal. These lower bounds make sure that a real fight took place.
  EXPECT_GT(CountOf(first.log, "PushLogFormat MakeDecision"), 100u);
  EXPECT_GT(CountOf(first.log, "Name:Slash"), 3u);
  EXPECT_GT(CountOf(first.log, "Name:Shot"), 3u);
  EXPECT_GT(CountOf(first.log, "Name:Cleave"), 0u);
  // The walk's angle and the confused agent's pick are draws of the world.
  EXPECT_GT(first.draws.ranged, 0u);
  EXPECT_GT(first.draws.integer, 0u);
  // Only small skills show their names, once per release.
  ASSERT_FALSE(shown.viewCalls.empty());
  for (const std::string& line : shown.viewCalls) {
    EXPECT_TRUE(line.find("Cleave") != std::string::npos || line.find("Volley") != std::string::npos) << line;
  }
  // Comparing with the releases in the log catches both a name that was not shown and one shown
  // twice.
  EXPECT_EQ(shown.viewCalls.size(), CountOf(shown.log, "Name:Cleave") + CountOf(shown.log, "Name:Volley"));
}

}  // namespace
}  // namespace GameLogic::test
