/*
 * Reads authored JSON into ability, NPC, filter and patrol configs and checks that numbers, nested
 * objects and polymorphic parts arrive with the right values and classes. The fixture registers
 * the config classes first, because the reader has to turn each "$type" name into an object of
 * that class. Each test then calls Read, asserts that a result came back and that no errors were
 * reported, and walks down the object tree. The spelling of the keys is part of the format, so odd
 * ones such as campRalation have to stay as they are in texts and members alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityAgentFilter.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/AbilityEffectItems.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/NpcConfigAsset.h"
#include "framework/data/AssetReader.h"

namespace GameLogic::test {
namespace {

class AbilityJsonTest : public ::testing::Test {
 protected:
  AbilityJsonTest() { RegisterBattleConfigClasses(); }
  template <class T>
  std::shared_ptr<T> Read(const std::string& text) {
    // The file name is only a label here, since the content comes from the text argument.
    return fw::AssetReader::Read<T>("ability.json", text, &errors);
  }
  // Filled by the reader through the pointer passed in Read. The fixture itself does not empty it
  // between two reads of one test.
  std::vector<std::string> errors;
};

TEST_F(AbilityJsonTest, AnAuthoredAbilityReadsEveryFieldAndItsTimelines) {
  auto ability = Read<ReleasableAbilityConfigAsset>(R"({
    "$type": "GameLogic.ReleasableAbilityConfigAsset",
    "abilityName": "Cleave", "abilityId": "cleave", "effectType": 65, "abilityType": 2,
    "initCoolDown": 2, "coolDown": 4, "manaCost": 30,
    "abilityTarget": {"$type": "GameLogic.ReleasableAbilityTargetSelector", "findType": 1},
    "targetSelector": {"$type": "GameLogic.SingleAgentSelector",
                       "filter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2}},
    "condition": {"$type": "GameLogic.ReleasableAbilityFilterActionCondition", "filter": {"abilityType": 2}},
    "maxReleseDistance": 2.5, "maxReleseDegree": 45, "damageCoefficient": 1.5,
    "variables": [{"value": 3}],
    "immuneControlStartTime": -1, "showImmuneControlTime": true,
    "effect": {"$type": "GameLogic.EntityEffectConfig"},
    "timelineActions": [{"wrapMode": 2, "timeline": {"$type": "GameLogic.AuthoredTimelineAsset", "name": "Cleave", "duration": 1}}]
  })");
  // This has to be an ASSERT: the checks below dereference the ability, and a null would crash the
  // run instead of failing one test.
  ASSERT_NE(ability, nullptr);
  // Puts the first reported problem into the failure message, so a failing run shows what the
  // reader objected to.
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(ability->abilityName, "Cleave");
  // Enums are authored as numbers: abilityType 2 is Little, findType 1 is EmptyAround and
  // campRalation 2 is Hostile. Renumbering one of these enums would silently change the meaning of
  // authored texts.
  EXPECT_EQ(ability->abilityType, ReleasableAbilityType::Little);
  EXPECT_EQ(static_cast<int>(ability->effectType), 65);
  EXPECT_EQ(ability->manaCost, 30);
  ASSERT_TRUE(ability->abilityTarget);
  EXPECT_EQ(ability->abilityTarget->findType, ReleasableAbilityTargetSelector::FindType::EmptyAround);
  ASSERT_TRUE(ability->targetSelector && ability->targetSelector->filter);
  EXPECT_EQ(ability->targetSelector->filter->campRalation, CampRalation::Hostile);
  // The member is typed by its interface, so the cast is what shows that the "$type" name produced
  // the intended class.
  EXPECT_NE(dynamic_cast<ReleasableAbilityFilterActionCondition*>(ability->condition.get()), nullptr);
  EXPECT_EQ(ability->damageCoefficient, 1.5f);
  // A negative time has to come through as written, not be clamped to 0.
  EXPECT_EQ(ability->immuneControlStartTime, -1.0f);
  // The list holds the timeline configs by value, but each one points to a separate timeline
  // object. Both the size and the pointer are therefore asserted before the duration is read.
  ASSERT_EQ(ability->timelineActions.size(), 1u);
  ASSERT_TRUE(ability->timelineActions[0].timeline);
  EXPECT_EQ(ability->timelineActions[0].timeline->duration, 1.0);
}

// Goes through the deepest nesting: an NPC holds behaviours, these hold a passive, its effect
// config holds four items, and two of those hold an ability selector. Later parts read a filter
// tree and a patrol config on their own.
TEST_F(AbilityJsonTest, PassivesFiltersItemsAndAIConfigsRead) {
  auto npc = Read<NpcConfigAsset>(R"({
    "$type": "GameLogic.NpcConfigAsset",
    "behaviors": {
      "releasableabilityList": [{"$type": "GameLogic.ReleasableAbilityConfigAsset", "abilityType": 1}],
      "passiveAbilityList": [{"$type": "GameLogic.PassiveAbilityConfigAsset", "abilityId": "thorns", "level": 2,
                              "effect": {"config": {"$type": "GameLogic.EntityEffectConfig", "effects": [
                                {"effect": {"$type": "GameLogic.TauntEffect", "target": {"type": 2}}},
                                {"effect": {"$type": "GameLogic.LearnAbilityEffect", "index": 1, "releasablePriority": 3}},
                                {"effect": {"$type": "GameLogic.AppointedAbilityEffect", "releasablePriority": 2,
                                            "ability": {"agent": {"type": 1}, "random": true}}},
                                {"effect": {"$type": "GameLogic.DisableAbilityEffect", "ability": {"currentAbility": true}}}]}}}],
      "aIConfig": {"$type": "GameLogic.EmptyAIConfig"}
    },
    "characterConfig": {"$type": "GameLogic.CharacterConfig", "bodyRadius": 0.5,
                        "releasableAbilities": [{"$type": "GameLogic.ReleasableAbilityConfigAsset", "abilityName": "own"}]}
  })");
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  ASSERT_EQ(npc->behaviors.passiveAbilityList.size(), 1u);
  const auto& passive = *npc->behaviors.passiveAbilityList[0];
  EXPECT_EQ(passive.level, 2);
  ASSERT_TRUE(passive.effect.config);
  const auto& items = passive.effect.config->effects;
  // Items keep the order of the text, so each index below stands for one known class: taunt,
  // learn, appointed priority, block.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_NE(dynamic_cast<TauntEffect*>(items[0].effect.get()), nullptr);
  EXPECT_EQ(dynamic_cast<LearnAbilityEffect*>(items[1].effect.get())->releasablePriority, 3);
  EXPECT_TRUE(dynamic_cast<AppointedAbilityEffect*>(items[2].effect.get())->ability.random);
  EXPECT_TRUE(dynamic_cast<DisableAbilityEffect*>(items[3].effect.get())->ability.currentAbility);
  EXPECT_NE(dynamic_cast<EmptyAIConfig*>(npc->behaviors.aIConfig.get()), nullptr);
  ASSERT_EQ(npc->characterConfig->releasableAbilities.size(), 1u);
  // The agent config copies the four lists and keeps its own AI config.
  auto config = npc->CraeteAgentConfig();
  EXPECT_EQ(config->behaviors.releasableabilityList.size(), 1u);
  // The pointers are equal, so the copied list shares its ability configs with the NPC. A change
  // made to a config through one side is seen through the other.
  EXPECT_EQ(config->behaviors.passiveAbilityList[0], npc->behaviors.passiveAbilityList[0]);
  // The NPC's own AI config was just shown to be set, so a null here proves that it is not carried
  // over with the lists.
  EXPECT_FALSE(config->behaviors.aIConfig);

  auto filter = Read<AgentTargetFilter>(R"({
    "$type": "GameLogic.AgentTargetFilter", "filters": [
      {"$type": "GameLogic.ReleasableAbilityAgentFilter", "excludes": [{"abilityName": "fire", "costMana": true}]},
      {"$type": "GameLogic.PassiveAbilityAgentFilter", "includes": [{"abilityName": "thorns"}]}]
  })");
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  ASSERT_EQ(filter->filters.size(), 2u);
  // The two filters differ in class and in the list they fill. The cast picks the releasable one,
  // whose exclude entry must keep its boolean as well as its name.
  EXPECT_TRUE(dynamic_cast<ReleasableAbilityAgentFilter*>(filter->filters[0].get())->excludes[0].costMana);

  auto patrol = Read<PatrolMakeDecisionConfig>(R"({"$type": "GameLogic.PatrolMakeDecisionConfig", "radius": 4})");
  ASSERT_NE(patrol, nullptr);
  EXPECT_EQ(patrol->radius, 4.0f);
  // A behaviour made straight from its config has no host agent. Running it must then return false
  // without touching an agent, and it still points back to the config that made it.
  auto decides = patrol->GetAIBehavior();
  EXPECT_FALSE(decides->DoAIBehavior());
  EXPECT_EQ(decides->config, patrol.get());
  EXPECT_EQ(decides->hostAgent(), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
