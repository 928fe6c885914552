// What the scene's NPC maker adds to its NPC config: the releasable abilities
// it lists (empty entries left out) on top of the config's own, its passive
// abilities instead of the config's, and the AI's ultimate switch; and the
// scene file that sets those fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/GameClient.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/level/CreateNpcInSceneBehavior.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/WorldFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"

namespace {

using GameLogic::AgentEntity;
using GameLogic::CreateNpcInSceneBehavior;
using platform::engine::GameObject;

// Uses one string as both name and id, so abilities made here differ in both.
std::shared_ptr<GameLogic::ReleasableAbilityConfigAsset> Releasable(const std::string& name) {
  auto config = std::make_shared<GameLogic::ReleasableAbilityConfigAsset>();
  config->abilityName = name;
  config->abilityId = name;
  return config;
}

std::shared_ptr<GameLogic::PassiveAbilityConfigAsset> Passive(const std::string& id) {
  auto config = std::make_shared<GameLogic::PassiveAbilityConfigAsset>();
  config->abilityId = id;
  return config;
}

// Keeps the manager's order, so the comparisons below check the sequence of the abilities as well
// as their presence.
std::vector<std::string> ReleasableNames(const AgentEntity& agent) {
  std::vector<std::string> names;
  for (const auto* ability : agent.abilityManager()->GetAllReleasableAbility()) {
    names.push_back(ability->config()->abilityName);
  }
  return names;
}

std::vector<std::string> PassiveIds(const AgentEntity& agent) {
  std::vector<std::string> ids;
  for (const auto* ability : agent.abilityManager()->GetAllPassiveAbility()) ids.push_back(ability->config()->abilityId);
  return ids;
}

class NpcAbilitiesTest : public GameLogic::test::WorldFixture {
 protected:
  // Registers the battle config classes so that the "$type" names in the scene text can be turned
  // into objects.
  NpcAbilitiesTest() { GameLogic::RegisterBattleConfigClasses(); }

  // Builds a maker whose config and own lists both hold abilities, under different names, so that
  // a result shows which side each ability came from. The config and the maker share one object
  // through the pointer.
  CreateNpcInSceneBehavior* Maker() {
    auto* maker = GameObject::Create("npc")->AddComponent<CreateNpcInSceneBehavior>();
    auto npc = std::make_shared<GameLogic::NpcConfigAsset>();
    npc->characterConfig = fw::AssetRef<GameLogic::CharacterConfig>(std::make_shared<GameLogic::CharacterConfig>());
    npc->propertyConfig.properties.push_back({GameLogic::AgentPropertyType::MaxHp, 300.0f});
    npc->behaviors.releasableabilityList = {Releasable("Own")};
    npc->behaviors.passiveAbilityList = {Passive("OwnPassive")};
    maker->npcConfig = npc;
    maker->behavior.releasableabilityList.emplace_back(Releasable("Listed"));
    // An empty reference, as a list slot without an asset would be; the NPC must be made without
    // it.
    maker->behavior.releasableabilityList.emplace_back();
    maker->behavior.passiveAbilityList = {Passive("ListedPassive")};
    return maker;
  }
};

TEST_F(NpcAbilitiesTest, TheNpcLearnsItsListedAbilitiesAndTakesTheUltimateSwitch) {
  StartedWorld();
  // Both values are tried, so a switch that merely kept its default would fail one of the passes.
  // Each pass has a new maker and config, and the first NPC stays in the world during the second.
  for (bool autoRelease : {true, false}) {
    SCOPED_TRACE(autoRelease);
    CreateNpcInSceneBehavior* maker = Maker();
    maker->autoReleaseUltimateAbility = autoRelease;
    AgentEntity* agent = maker->CreateNpc();
    ASSERT_NE(agent, nullptr);
    // Releasable abilities are added: the config's own comes first, then the listed one, and the
    // empty slot leaves no gap.
    EXPECT_EQ(ReleasableNames(*agent), (std::vector<std::string>{"Own", "Listed"}));
    // Passive abilities are replaced: the config's own one is absent.
    EXPECT_EQ(PassiveIds(*agent), (std::vector<std::string>{"ListedPassive"}));
    auto* ai = agent->GetBehavior<GameLogic::CommonBattleAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->autoReleaseUltimateAbility, autoRelease);
    // The NPC config itself keeps its own lists.
    EXPECT_EQ(maker->npcConfig->behaviors.releasableabilityList.size(), 1u);
  }
}

TEST_F(NpcAbilitiesTest, ASceneFileSetsTheMakersFields) {
  // The component names have to be registered before Build, which creates the components the file
  // names and fills in their fields.
  app::RegisterSceneComponents();
  const auto file = platform::engine::SceneFile::Parse("Stage.scene", R"({"objects": [
    {"name": "Hero", "components": ["CreateNpcInSceneBehavior"], "fields": {"CreateNpcInSceneBehavior": {
      "camp": 2, "hp": 0.5, "autoReleaseUltimateAbility": true,
      "npcConfig": {"$type": "GameLogic.NpcConfigAsset", "viewDistance": 9,
                    "characterConfig": {"$type": "GameLogic.CharacterConfig"}},
      "behavior": {"releasableabilityList": [{"$type": "GameLogic.ReleasableAbilityConfigAsset", "abilityName": "Quake"}]}
    }}}]})");
  file.Build();
  // The maker is reached through the object's name in the file, since the test holds no pointer to
  // anything Build creates.
  auto* maker = GameObject::Find("Hero")->GetComponent<CreateNpcInSceneBehavior>();
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(maker->camp, 2);
  EXPECT_FLOAT_EQ(maker->hp, 0.5f);
  EXPECT_TRUE(maker->autoReleaseUltimateAbility);
  ASSERT_TRUE(maker->npcConfig);
  // The nested objects are checked too: the config and the listed ability are built from their
  // "$type" and then given their own fields.
  EXPECT_FLOAT_EQ(maker->npcConfig->viewDistance, 9.0f);
  ASSERT_EQ(maker->behavior.releasableabilityList.size(), 1u);
  EXPECT_EQ(maker->behavior.releasableabilityList[0]->abilityName, "Quake");
}

TEST_F(NpcAbilitiesTest, FieldsThatDoNotReadAreLoggedWithTheFile) {
  app::RegisterSceneComponents();
  const auto file = platform::engine::SceneFile::Parse("Stage.scene", R"({"objects": [
    {"name": "Hero", "components": ["CreateNpcInSceneBehavior"],
     "fields": {"CreateNpcInSceneBehavior": {"camp": "two"}}}]})");
  // Capture starts after Parse, so a message found below comes from Build. The text is valid JSON,
  // and only the type of the camp value is wrong.
  platform::engine::LogCapture log;
  file.Build();
  bool named = false;
  // One entry that names the file is enough; other messages and their order do not matter.
  for (const auto& entry : log.Entries()) named |= entry.message.find("Stage.scene") != std::string::npos;
  EXPECT_TRUE(named);
  // A field that cannot be read does not stop the build: the object and its component exist, and
  // camp is 0.
  EXPECT_EQ(GameObject::Find("Hero")->GetComponent<CreateNpcInSceneBehavior>()->camp, 0);
}

}  // namespace
