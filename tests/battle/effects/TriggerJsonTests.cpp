/*
 * Checks that effect configs written as JSON load into the right C++ types with the right values,
 * under the exact key spellings that authored data uses. The first test reads one config holding
 * many kinds of item, inspects the items by position, then writes the config and reads it back.
 * The second reads a single float getter through its interface. Both register the config classes
 * before they read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/effects/CombatTriggers.h"
#include "battle/effects/CounterAccumulationTrigger.h"
#include "battle/effects/HaloEffect.h"
#include "battle/effects/MotionEffectItems.h"
#include "battle/effects/ReleseAbilityTrigger.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

// One effect holding every reach item and trigger kind, with the authored
// spellings of their fields.
constexpr const char* kEffect = R"({
  "$type": "GameLogic.EntityEffectConfig",
  "effects": [
    {"effect": {"$type": "GameLogic.HaloEffect", "countLimit": 2,
                "agentFilterArg": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2}}},
    {"effect": {"$type": "GameLogic.RaiseUpEffect", "hight": 5, "raiseAnimation": 203}},
    {"effect": {"$type": "GameLogic.EjectionWaveMotionEffect", "stopDisrance": 0.5, "finishToDstroy": true,
                "count": {"value": 3}}},
    {"effect": {"$type": "GameLogic.ExpendRangeEffect", "startRadius": 1, "endRadius": 3, "duration": 2}},
    {"effect": {"$type": "GameLogic.SceneWindBuffEffect", "windDirectionTo": 2}},
    {"effect": {"$type": "GameLogic.GameOverEventTrigger", "actoin": {"actions": []}}},
    {"effect": {"$type": "GameLogic.RegionEffect", "inRegionEffect": {"removeWithParent": true}}},
    {"effect": {"$type": "GameLogic.MoveWithEffect", "stopDistance": 1.5}},
    {"effect": {"$type": "GameLogic.ReleseAbilityTrigger", "onlySelf": false,
                "agentfilter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 1},
                "abilityFilter": {"abilityType": 3}}},
    {"effect": {"$type": "GameLogic.AfterAttackTrigger", "countLimit": 2,
                "attackFilter": {"damageResultFilter": {"includeDodge": true}}}},
    {"effect": {"$type": "GameLogic.MakeDamageCounterTrigger", "maxLayerCount": {"value": 3}, "isResetLayer": true}}
  ]
})";

TEST(TriggerJsonTest, ItemsReadUnderTheirNamesWithTheirAuthoredFieldSpellings) {
  // Has to come before the read, which turns the "$type" names in the text into objects of these
  // classes.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<EntityEffectConfig>("effect.json", kEffect, &errors);
  ASSERT_NE(config, nullptr);
  // The checks below index items by their place in kEffect, so a new entry there belongs at the
  // end, or the indices after it must move. This assertion also keeps items[10] in range.
  ASSERT_EQ(config->effects.size(), 11u);
  const auto& items = config->effects;
  const auto* halo = dynamic_cast<const HaloEffect*>(items[0].effect.get());
  ASSERT_NE(halo, nullptr);
  EXPECT_EQ(halo->countLimit, 2.0f);
  ASSERT_TRUE(halo->agentFilterArg);
  // The JSON holds enums as plain numbers: 2 has to arrive as Hostile here, 1 as Self in items[8],
  // and 203 as HittedFly in items[1]. Renumbering one of these enums would change the meaning of
  // data already authored, and shows up here.
  EXPECT_EQ(halo->agentFilterArg->campRalation, CampRalation::Hostile);
  const auto* lift = dynamic_cast<const RaiseUpEffect*>(items[1].effect.get());
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->hight, 5.0f);
  EXPECT_EQ(lift->raiseAnimation, AnimationActionType::HittedFly);
  const auto* wave = dynamic_cast<const EjectionWaveMotionEffect*>(items[2].effect.get());
  ASSERT_NE(wave, nullptr);
  // Keys such as "stopDisrance", "finishToDstroy" and "actoin" are part of the data format.
  // Correcting the spelling on one side only would stop the value from reaching its field.
  EXPECT_EQ(wave->stopDisrance, 0.5f);
  EXPECT_TRUE(wave->finishToDstroy);
  // The count is an object with its own "value" key, not a bare number, so this also covers
  // reading a nested struct.
  EXPECT_EQ(wave->count.value, 3.0f);
  EXPECT_NE(dynamic_cast<const ExpendRangeEffect*>(items[3].effect.get()), nullptr);
  const auto* wind = dynamic_cast<const SceneWindBuffEffect*>(items[4].effect.get());
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->windDirectionTo, SceneDirection::Right);
  // Only the concrete type is checked here, as for items[3]; the action list in the text is empty.
  EXPECT_NE(dynamic_cast<const GameOverEventTrigger*>(items[5].effect.get()), nullptr);
  const auto* region = dynamic_cast<const RegionEffect*>(items[6].effect.get());
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->inRegionEffect.removeWithParent);
  const auto* follow = dynamic_cast<const MoveWithEffect*>(items[7].effect.get());
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->stopDistance, 1.5f);
  const auto* release = dynamic_cast<const ReleseAbilityTrigger*>(items[8].effect.get());
  ASSERT_NE(release, nullptr);
  ASSERT_TRUE(release->agentfilter);
  EXPECT_EQ(release->agentfilter->campRalation, CampRalation::Self);
  EXPECT_EQ(release->abilityFilter.abilityType, ReleasableAbilityType::Ultimate);
  const auto* attack = dynamic_cast<const AfterAttackTrigger*>(items[9].effect.get());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->countLimit, 2);
  // The text gives this filter no "$type", unlike the agent filters, yet it must still be created,
  // along with the damage filter nested inside it.
  ASSERT_TRUE(attack->attackFilter);
  EXPECT_TRUE(attack->attackFilter->damageResultFilter.includeDodge);
  const auto* counter = dynamic_cast<const MakeDamageCounterTrigger*>(items[10].effect.get());
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->maxLayerCount.value, 3.0f);
  EXPECT_TRUE(counter->isResetLayer);
  // An absent optional filter stays absent.
  EXPECT_FALSE(dynamic_cast<const AfterAttackTrigger*>(items[9].effect.get())->targetFilter);

  // The second writing is compared with the first and not with kEffect, whose layout and key order
  // the writer need not reproduce. Equal texts mean that a read and a write leave the written form
  // unchanged.
  const std::string written = fw::AssetReader::Write(config).dump();
  auto again = fw::AssetReader::Read<EntityEffectConfig>("written.json", written, &errors);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(fw::AssetReader::Write(again).dump(), written);
}

TEST(TriggerJsonTest, TheLayerCountGetterReadsItsDefault) {
  // Repeated so that this test also passes when run alone. In a full run it is a second call in
  // the same process, which the registration has to tolerate.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  // Read by its interface type: "$type" selects the concrete class, and the cast below confirms
  // which one was built.
  auto getter = fw::AssetReader::Read<IFloatGetter>(
      "getter.json", R"({"$type": "GameLogic.AccumulatedLayerCountFloatGetter", "defultValue": 4})", &errors);
  ASSERT_NE(getter, nullptr);
  const auto* layers = dynamic_cast<const AccumulatedLayerCountFloatGetter*>(getter.get());
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(layers->defultValue, 4);
}

}  // namespace
}  // namespace GameLogic
