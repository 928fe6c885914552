/*
 * Parses authored JSON into effect and buff configs through the asset reader and checks the typed
 * objects that come out. The battle config classes have to be registered before a read, because
 * the records are picked by their "$type" names. The catalogue is read, checked field by field,
 * written, read again and put through the same checks, so both passes must give the same objects
 * and the same sharing. The damage config is checked once by field and then by comparing its text
 * before and after another round trip. A small element table closes the second test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/ElementAttributeConfigAsset.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/DamageEffectItems.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

// Two buffs: the first adds Attack inline and shares its flag item; the second
// uses that shared item and is immune to the first by a filter naming it.
constexpr const char* kCatalogue = R"({
  "$type": "GameLogic.BuffConfigMap",
  "configs": [
    {"$id": "rage", "$type": "GameLogic.BuffConfigAsset", "buffName": "Rage", "buffEffectType": 1,
     "effect": {"$type": "GameLogic.EntityEffectConfig", "sameHostSuperposition": 2, "effects": [
       {"effect": {"$type": "GameLogic.AddAgentPropertyEffect",
                   "property": {"calcType": 1, "propertyType": 2, "value": {"value": 0.25}}}},
       {"effectAsset": {"$id": "guard", "$type": "GameLogic.EntityEffectItemReference",
                        "effect": {"$type": "GameLogic.SetAgentFlagStateEffect", "flagState": 2}}}]}},
    {"$type": "GameLogic.BuffConfigAsset", "buffName": "Calm", "buffType": 4,
     "effect": {"$type": "GameLogic.EntityEffectConfig", "effects": [
       {"effectAsset": {"$ref": "guard"}},
       {"effect": {"$type": "GameLogic.BuffImmuneEffect",
                   "filter": {"$type": "GameLogic.BuffFilter", "buffs": [{"$ref": "rage"}]}}}]}}
  ]})";

// What the text must have given, whichever way it was read.
void ExpectCatalogue(const BuffConfigMap& map) {
  // A failing ASSERT returns from this helper only; the calling test goes on with its next
  // statement.
  ASSERT_EQ(map.configs.size(), 2u);
  // References into the map, not copies: the address of rage is compared with the filter's entry
  // further down.
  const BuffConfigAsset& rage = *map.configs[0];
  const BuffConfigAsset& calm = *map.configs[1];
  EXPECT_EQ(rage.buffEffectType, BuffEffectType::Positive);
  // The authored buffType 4 is the Root bit, and HasType() asks for that bit.
  EXPECT_TRUE(calm.HasType(BuffType::Root));
  ASSERT_EQ(rage.effect->effects.size(), 2u);
  ASSERT_EQ(calm.effect->effects.size(), 2u);
  // The number 2 in the text stands for Override; superposition is not authored and not checked
  // here.
  EXPECT_EQ(rage.effect->sameHostSuperposition, EffectSuperposition::Override);
  // The item is held by its interface, so the cast proves that "$type" produced the right class
  // and not merely some item.
  const auto* attack = dynamic_cast<const AddAgentPropertyEffect*>(rage.effect->effects[0].effect.get());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->property.calcType, PropertyCalcType::Percentage);
  EXPECT_EQ(attack->property.propertyType, AgentPropertyType::Attack);
  // 0.25 has an exact binary form, so comparing the floats with equality is sound.
  EXPECT_EQ(attack->property.value.value, 0.25f);
  // One shared item, not two equal ones.
  const auto& guard = rage.effect->effects[1].effectAsset;
  ASSERT_TRUE(guard);
  // Comparing the pointers shows that "$ref" led back to the object that carried "$id": "guard".
  EXPECT_EQ(guard, calm.effect->effects[0].effectAsset);
  const auto* flag = dynamic_cast<const SetAgentFlagStateEffect*>(guard->effect.get());
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->flagState, AgentFlagState::DamageImmune);
  // The filter names the very config of the catalogue, so it matches it alone.
  const auto* immune = dynamic_cast<const BuffImmuneEffect*>(calm.effect->effects[1].effect.get());
  ASSERT_NE(immune, nullptr);
  ASSERT_TRUE(immune->filter);
  ASSERT_EQ(immune->filter->buffs.size(), 1u);
  EXPECT_EQ(immune->filter->buffs[0].get(), &rage);
  EXPECT_TRUE(immune->filter->IsMatch(rage));
  // Calm differs from rage in type and is not in the list, so a filter that let everything through
  // would be caught here.
  EXPECT_FALSE(immune->filter->IsMatch(calm));
}

TEST(EffectJsonTest, AnAuthoredCatalogueReadsByTypeAndRefAndSurvivesARoundTrip) {
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  // Problems met while reading are collected in errors, so a non-null result alone does not show
  // that the text was read in full.
  auto map = fw::AssetReader::Read<BuffConfigMap>("buffs.json", kCatalogue, &errors);
  ASSERT_NE(map, nullptr);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ExpectCatalogue(*map);

  const std::string written = fw::AssetReader::Write(map).dump();
  // The same errors vector is passed on, so the check below covers both reads.
  auto again = fw::AssetReader::Read<BuffConfigMap>("written.json", written, &errors);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ExpectCatalogue(*again);
  // A value lost or changed by the second read would alter this text, including fields that
  // ExpectCatalogue() does not look at. The first write serves as the reference, since the
  // authored text differs in layout and leaves out fields.
  EXPECT_EQ(fw::AssetReader::Write(again).dump(), written);
}

// Damage items with their filters, an attack addition, a shield and the element table.
constexpr const char* kDamageItems = R"({
  "$type": "GameLogic.EntityEffectConfig", "effects": [
    {"effect": {"$type": "GameLogic.AddOrReduceDamageEffect", "immune": false, "value": {"value": -0.3},
                "sourceFilter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2},
                "damageFilter": {"damageFilters": [{"damageFlag": 2, "excludeDamageFlag": true, "damageType": 1,
                                                    "weaponType": 4, "tag": "fire"}]}}},
    {"effect": {"$type": "GameLogic.AddOrReduceMakeDamageEffect",
                "inputFilter": {"attackFilters": [{"damageType": 3, "weaponType": 4}]},
                "addProperties": [{"calcType": 0, "propertyType": 2, "value": {"value": 50}}]}},
    {"effect": {"$type": "GameLogic.TargetBuffTypeDamageAdditionEffect", "buffType": 2,
                "damamgeAddition": {"attackCoefficien": 0.1, "fixedValue": 5, "finalCoefficien": 0}}},
    {"effect": {"$type": "GameLogic.AddArmorEffect", "value": {"value": 300}}}]})";

// Reads four items with nested records: a filter by reference, filters by value in lists, and
// numbers wrapped in a value record.
TEST(EffectJsonTest, DamageItemsReadTheirFiltersAdditionsAndShields) {
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<EntityEffectConfig>("damage.json", kDamageItems, &errors);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(config->effects.size(), 4u);
  const auto* reduce = dynamic_cast<const AddOrReduceDamageEffect*>(config->effects[0].effect.get());
  ASSERT_NE(reduce, nullptr);
  ASSERT_TRUE(reduce->sourceFilter);
  // campRalation 2 reads as Hostile. The filter is an optional reference, hence the check for
  // presence above it.
  EXPECT_EQ(reduce->sourceFilter->campRalation, CampRalation::Hostile);
  ASSERT_EQ(reduce->damageFilter.damageFilters.size(), 1u);
  const DamageInputFilter& filter = reduce->damageFilter.damageFilters[0];
  // Enum fields are authored as numbers: damageFlag 2 is Range and weaponType 4 is Arrow.
  EXPECT_EQ(filter.damageFlag, DamageFlag::Range);
  EXPECT_TRUE(filter.excludeDamageFlag);
  EXPECT_EQ(filter.weaponType, WeaponType::Arrow);
  EXPECT_EQ(filter.tag, "fire");
  const auto* make = dynamic_cast<const AddOrReduceMakeDamageEffect*>(config->effects[1].effect.get());
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->inputFilter.attackFilters[0].damageType, DamageType::Pierce);
  EXPECT_EQ(make->addProperties[0].value.value, 50.0f);
  const auto* addition = dynamic_cast<const TargetBuffTypeDamageAdditionEffect*>(config->effects[2].effect.get());
  ASSERT_NE(addition, nullptr);
  EXPECT_EQ(addition->buffType, BuffEffectType::Nagtive);
  EXPECT_EQ(addition->damamgeAddition.fixedValue, 5.0f);
  // For the shield the class alone is checked; its authored 300 is covered by the text comparison
  // below only as far as a further round trip goes.
  EXPECT_NE(dynamic_cast<const AddArmorEffect*>(config->effects[3].effect.get()), nullptr);
  // Writes the config, reads that text back and writes it again; both texts must be equal. This
  // catches whatever a round trip drops, for all four items at once.
  EXPECT_EQ(fw::AssetReader::Write(fw::AssetReader::Read<EntityEffectConfig>("again.json",
                                                                             fw::AssetReader::Write(config).dump(),
                                                                             &errors))
                .dump(),
            fw::AssetReader::Write(config).dump());

  auto table = fw::AssetReader::Read<ElementAttributeConfigAsset>(
      "elements.json",
      R"({"$type": "GameLogic.ElementAttributeConfigAsset", "elementAttributes": [{"element": 1, "restraintElement": 3}]})",
      &errors);
  ASSERT_NE(table, nullptr);
  // Element 1 is Fire and its authored counterpart 3 is Water, so the lookup must go from the
  // row's element to its restraintElement.
  EXPECT_EQ(table->GetRestraintElement(ElementAttribute::Fire), ElementAttribute::Water);
}

}  // namespace
}  // namespace GameLogic
