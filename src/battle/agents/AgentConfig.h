// The configuration records of agents: what an agent is made from (AgentConfig,
// filled per agent by scripts, levels or actions, and the authored
// CharacterConfig it names), where and for whom it is made (CreateAgentArg), the
// one authored AgentCommonConfig of all agents, and the arm category with its
// table of characters. Plain data; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/agents/AgentAnimationConfig.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "framework/data/FieldAdapters.h"
#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/SerializableDictionary.h"
#include "platform/lua/ScriptObject.h"
#include "presentation/config/AgentRepresentConfig.h"

namespace GameLogic {

class BuffConfigAsset;
class CharacterAIConfig;
class EffectConfigAsset;
class GameEntity;
class PassiveAbilityConfigAsset;
class ReleasableAbilityConfigAsset;
class SingleAgentSelector;

enum class WeaponType : std::int16_t { None = 0, Sword = 1, Claymore = 2, Axe = 3, Arrow = 4, Wand = 5, Rifle = 6 };

std::string_view WeaponTypeName(WeaponType type);
const std::vector<std::pair<std::string_view, WeaponType>>& WeaponTypeMembers();

enum class ElementAttribute : std::int16_t { None = 0, Fire = 1, Flash = 2, Water = 3, Light = 4, Dark = 5, Chaos = 6 };

enum class NpcType : std::int32_t { None = 0, Normal = 1, Elite = 2, Boss = 3 };

// A weapon type as a value: equal, ordered and hashed by the weapon type.
struct ArmCategory {
  WeaponType weaponType = WeaponType::None;

  static const ArmCategory None;

  bool Equals(const ArmCategory& other) const { return weaponType == other.weaponType; }
  friend bool operator==(const ArmCategory&, const ArmCategory&) = default;
  friend bool operator<(const ArmCategory& a, const ArmCategory& b) { return a.weaponType < b.weaponType; }
  std::int32_t GetHashCode() const { return static_cast<std::int32_t>(weaponType); }
  std::string ToString() const { return std::string(WeaponTypeName(weaponType)); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("weaponType", self.weaponType);
  }
};

inline const ArmCategory ArmCategory::None{};

struct ArmCategoryUtil {
  static bool IsMelee(ArmCategory category);
  static bool IsRemote(ArmCategory category);
};

// Authored: the body of a kind of character.
class CharacterConfig : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  ArmCategory armCategory;
  // The collision radius at body size 1.
  float bodyRadius = 0.0f;
  fw::AssetRef<AgentAnimationConfig> animationConfig;
  fw::AssetRef<view::AgentRepresentConfig> agentRepresentConfig;
  std::vector<fw::AssetRef<ReleasableAbilityConfigAsset>> releasableAbilities;
  std::vector<fw::AssetRef<PassiveAbilityConfigAsset>> passiveAbilities;

  // The ability configs must be complete where this is instantiated.
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("armCategory", self.armCategory);
    v("bodyRadius", self.bodyRadius);
    v("animationConfig", self.animationConfig);
    v("agentRepresentConfig", self.agentRepresentConfig);
    v("releasableAbilities", self.releasableAbilities);
    v("passiveAbilities", self.passiveAbilities);
  }
};

// One step of the speed-up table of release timelines.
struct RapidlyRate {
  std::int32_t threshold = 0;
  float rate = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("threshold", self.threshold);
    v("rate", self.rate);
  }
};

// Authored: the tuning shared by every agent.
class AgentCommonConfig : public fw::JsonSerializable {
 public:
  // The target choice of a confused agent.
  fw::AssetRef<SingleAgentSelector> confusionTargetSelector;
  float downwindMoveSpeedAddition = 0.0f;
  float headwindMoveSpeedAddition = 0.0f;
  float dieToDisappearTime = 0.0f;
  float rapidlyRateReduceCD = 0.0f;
  std::vector<RapidlyRate> rapidlyRate;
  float neighbourRange = 0.0f;
  float sepWeight = 0.0f;
  float idleSepWeight = 0.0f;
  // Run for every agent that has dealt or taken damage.
  RunableActionList makeDamageAction;
  RunableActionList getDamageAction;
  float maxNearByCount = 0.0f;
  float maxNearByCountRadius = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("confusionTargetSelector", self.confusionTargetSelector);
    v("downwindMoveSpeedAddition", self.downwindMoveSpeedAddition);
    v("headwindMoveSpeedAddition", self.headwindMoveSpeedAddition);
    v("dieToDisappearTime", self.dieToDisappearTime);
    v("rapidlyRateReduceCD", self.rapidlyRateReduceCD);
    v("rapidlyRate", self.rapidlyRate);
    v("neighbourRange", self.neighbourRange);
    v("sepWeight", self.sepWeight);
    v("idleSepWeight", self.idleSepWeight);
    v("makeDamageAction", self.makeDamageAction);
    v("getDamageAction", self.getDamageAction);
    v("maxNearByCount", self.maxNearByCount);
    v("maxNearByCountRadius", self.maxNearByCountRadius);
  }
};

// The arm category to character map, authored as the two parallel arrays
// "keys" and "values".
class ArmConfigMap : public platform::engine::SerializableDictionary<ArmCategory, fw::AssetRef<CharacterConfig>> {
 public:
  nlohmann::json WriteJson() const;
  void ReadJson(const nlohmann::json& in, const fw::JsonPath& path);
};

// Authored: the character of each arm category.
class ArmCategoryConfigAssets : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  ArmConfigMap armConfigs;

  // The UI portrait template of the category's character; empty when the
  // category is not mapped or its character has no view configuration.
  std::string GetAgentUIAsset(ArmCategory category) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("armConfigs", self.armConfigs);
  }
};

// The abilities, effects and buffs an agent starts with. `aIConfig` is not
// read at creation.
// The classes must be complete where the JSON form is instantiated.
struct AgentBehaviorConfig {
  std::vector<fw::AssetRef<ReleasableAbilityConfigAsset>> releasableabilityList;
  std::vector<fw::AssetRef<PassiveAbilityConfigAsset>> passiveAbilityList;
  std::vector<fw::AssetRef<EffectConfigAsset>> effects;
  std::vector<fw::AssetRef<BuffConfigAsset>> buffs;
  fw::AssetRef<CharacterAIConfig> aIConfig;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("releasableabilityList", self.releasableabilityList);
    v("passiveAbilityList", self.passiveAbilityList);
    v("effects", self.effects);
    v("buffs", self.buffs);
    v("aIConfig", self.aIConfig);
  }
};

// What one agent is made from. Shared with whoever filled it, not copied.
// Authored where a summon names it: the maps as "keys" and "values" lists, the
// character as an asset. The classes of AgentBehaviorConfig must be complete
// where the JSON form is instantiated.
class AgentConfig : public platform::lua::ScriptObject {
 public:
  // 0 or less means 1.
  float bodySizeScale = 0.0f;
  // 0 or less means unlimited view.
  float viewDistance = 0.0f;
  std::shared_ptr<CharacterConfig> characterConfig;
  ElementAttribute elementAttribute = ElementAttribute::None;
  // The base values of the fight properties, applied in type order.
  std::map<AgentPropertyType, float> properties;
  AgentBehaviorConfig behaviors;
  std::int32_t npcType = 0;
  std::int32_t gender = 0;
  // Read by the view.
  std::map<std::int32_t, std::int32_t> representRes;
  std::string heroAssetID;

  // Adds to the stored value (a missing one counts as 0).
  void AddProperty(AgentPropertyType type, float value) { properties[type] += value; }
  void SetProperty(AgentPropertyType type, float value) { properties[type] = value; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("bodySizeScale", self.bodySizeScale);
    v("viewDistance", self.viewDistance);
    auto character = fw::SharedAssetField(self.characterConfig);
    v("characterConfig", character);
    v("elementAttribute", self.elementAttribute);
    auto propertyMap = fw::MapField(self.properties);
    v("properties", propertyMap);
    v("behaviors", self.behaviors);
    v("npcType", self.npcType);
    v("gender", self.gender);
    auto resources = fw::MapField(self.representRes);
    v("representRes", resources);
    v("heroAssetID", self.heroAssetID);
  }
};

// Where and for whom an agent is made.
struct CreateAgentArg {
  platform::engine::Vector2 position;
  fw::rotation2 rotation;
  std::int32_t camp = 0;
  // The parent entity of the new agent; may be empty.
  platform::engine::ObjectRef<GameEntity> parent;
  bool preUltimateAbility = false;
  // Create no view.
  bool noRepresent = false;
  // The view shows no HP bar.
  bool disableHpBar = false;
};

}  // namespace GameLogic
