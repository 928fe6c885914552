// An element's passive ability is read as one: a passive ability asset is
// kept with its fields, any other asset is refused with the file and path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/agents/ElementAttributeConfigAsset.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/level/GlobalGameConfig.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

TEST(ElementAttributeEffectTest, TheEffectIsAPassiveAbilityAndNothingElse) {
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto table = fw::AssetReader::Read<ElementAttributeConfigAsset>("elements.json", R"({
    "$type": "GameLogic.ElementAttributeConfigAsset",
    "elementAttributes": [
      {"element": 1, "restraintElement": 3, "effect": {"$type": "GameLogic.PassiveAbilityConfigAsset", "abilityId": "Burn", "level": 2}},
      {"element": 3, "restraintElement": 1, "effect": {"$type": "GameLogic.BuffConfigAsset"}}
    ]
  })", &errors);
  ASSERT_NE(table, nullptr);
  const ElementAttributeConfig* fire = table->GetElementAttributeConfig(ElementAttribute::Fire);
  ASSERT_TRUE(fire && fire->effect);
  EXPECT_EQ(fire->effect->abilityId, "Burn");
  EXPECT_EQ(fire->effect->level, 2);
  const ElementAttributeConfig* water = table->GetElementAttributeConfig(ElementAttribute::Water);
  ASSERT_NE(water, nullptr);
  EXPECT_FALSE(water->effect);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("elements.json"), std::string::npos);
  EXPECT_NE(errors[0].find("elementAttributes[1].effect"), std::string::npos);
}

}  // namespace
}  // namespace GameLogic
