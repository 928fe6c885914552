#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AbilityFixture.h"
#include "support/TempFolder.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/level/PVELevel.h"
#include "battle/world/RepresentWorld.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

// The first line at which two logs differ, or empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return {};
  const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return a.substr(start, 200) + "\n  vs\n" + b.substr(start, 200);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct FakeCharacter : CharactorRepresent {
  void CreateRepresentObject(const view::AgentRepresentConfig*) override {}
  void UpdateBodySize() override {}
  void SetVisiable(bool) override {}
};

// Gives every agent a view and notes the ability names shown over them.
struct RecordingView : RepresentWorld {
  void Init(const CreateWorldArg&) override {}
  void PauseWorld(bool) override {}
  void DestroyWorld() override {}
  CharactorRepresent* CreateAgentCleint(AgentEntity&) override {
    characters.push_back(std::make_unique<FakeCharacter>());
    return characters.back().get();
  }
  void ShowAbilityName(AgentEntity& agent, const std::string& abilityId) override {
    shown.push_back(std::to_string(agent.entityId()) + " " + abilityId);
  }
  std::vector<std::unique_ptr<FakeCharacter>> characters;
  std::vector<std::string> shown;
};

class DuelDeterminismTest : public AbilityFixture {
 protected:
  DuelDeterminismTest() {
    LocalBattleLog::SetPersistentDataPath(folder.path());
    auto selector = std::make_shared<SingleAgentSelector>();
    selector->filter = std::make_shared<AgentTargetFilter>(CampRalation::None);
    common->confusionTargetSelector = selector;
  }
  ~DuelDeterminismTest() override {
    RepresentWorld::SetInstance(nullptr);
    LocalBattleLog::SetPersistentDataPath({});
  }

  static AbilityConfigPtr Skill(Type type, const std::string& name, float range, double length, float coolDown) {
    auto config = Playing(type, length, name);
    config->maxReleseDistance = range;
    config->coolDown = coolDown;
    return config;
  }

  // 30 s of a swordsman against an archer, the archer confused for 3 s; the
  // battle log's text.
  std::string Duel(RecordingView* view) {
    // The fixture's own world goes before the log opens.
    GameWorld::DestroyCurrentWorld();
    RepresentWorld::SetInstance(view);
    auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    CreateWorldArg arg;
    arg.randomSeed = 5;
    arg.noRepresent = view == nullptr;
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    PVELevel::CreateLevel(arg, level, std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    agents = world->agentManager();
    Bounds(30.0f, 12.0f);
    auto sword = Config(200.0f);
    sword->SetProperty(AgentPropertyType::MoveSpeed, 2.0f);
    sword->SetProperty(AgentPropertyType::AttackInterval, 0.8f);
    sword->behaviors.releasableabilityList = {Skill(Type::Normal, "Slash", 1.5f, 0.6, 0.0f),
                                              Skill(Type::Little, "Cleave", 2.0f, 1.0, 4.0f)};
    auto bow = Config(150.0f);
    bow->SetProperty(AgentPropertyType::MoveSpeed, 1.5f);
    bow->SetProperty(AgentPropertyType::AttackInterval, 1.0f);
    auto volley = Skill(Type::Little, "Volley", 6.0f, 1.2, 5.0f);
    volley->abilityTarget->findType = ReleasableAbilityTargetSelector::FindType::EmptyAround;
    bow->behaviors.releasableabilityList = {Skill(Type::Normal, "Shot", 6.0f, 0.5, 0.0f), volley,
                                            Skill(Type::Normal, "Kick", 1.0f, 0.3, 0.0f)};
    Make(1, {-8.0f, 1.0f}, sword);
    AgentEntity* archer = Make(2, {8.0f, -1.0f}, bow);
    world->StartWorld();
    for (int tick = 0; tick < 900; ++tick) {
      if (tick == 400) archer->agentState()->AddFlagState(AgentFlagState::Confusion);
      if (tick == 490) archer->agentState()->RemoveFlagState(AgentFlagState::Confusion);
      world->OnFrame(world->gameTime().tickInterval * 1.001f);
    }
    const std::filesystem::path path = log->filePath();
    GameWorld::DestroyCurrentWorld();
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
    RepresentWorld::SetInstance(nullptr);
    return ReadAll(path);
  }

  app::test::TempFolder folder;
};

TEST_F(DuelDeterminismTest, A30sDuelLogsTheSameTwiceWithAndWithoutAView) {
  const std::string first = Duel(nullptr);
  const std::string second = Duel(nullptr);
  RecordingView view;
  const std::string shown = Duel(&view);
  EXPECT_EQ(FirstDifference(first, second), "");
  EXPECT_EQ(FirstDifference(first, shown), "");
  EXPECT_GT(Count(first, "PushLogFormat MakeDecision"), 100u);
  EXPECT_GT(Count(first, "Name:Slash"), 3u);
  EXPECT_GT(Count(first, "Name:Shot"), 3u);
  EXPECT_GT(Count(first, "Name:Cleave"), 0u);
  // The walk's angle and the confused agent's pick are draws of the world.
  EXPECT_GT(Count(first, "GetRandomB"), 0u);
  EXPECT_GT(Count(first, "GetRandomC"), 0u);
  // Only small skills show their names, once per release.
  ASSERT_FALSE(view.shown.empty());
  for (const std::string& line : view.shown) {
    EXPECT_TRUE(line.find("Cleave") != std::string::npos || line.find("Volley") != std::string::npos) << line;
  }
  EXPECT_EQ(view.shown.size(), Count(shown, "Name:Cleave") + Count(shown, "Name:Volley"));
}

}  // namespace
}  // namespace GameLogic::test
