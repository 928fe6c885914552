// The authored character assets: an NPC's look, fight properties and view
// distance, turned into the AgentConfig from which the agent manager makes an
// agent; and the arm (weapon-category) attack tuning records with their curve
// integral, authored data that no battle step reads yet. Plain data; main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "battle/agents/CharacterPropertyConfig.h"
#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/AnimationCurve.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class NpcConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  float radius = 0.0f;
  float viewDistance = 0.0f;
  fw::AssetRef<CharacterConfig> characterConfig;
  CharacterPropertyConfig propertyConfig;
  // Its four lists are copied into the agent config; `aIConfig` is not.
  AgentBehaviorConfig behaviors;
  std::string characterConfigName;

  // A new config sharing the asset's character config.
  virtual std::shared_ptr<AgentConfig> CraeteAgentConfig() const;
  // The character's view configuration; none in the base asset.
  virtual view::AgentRepresentConfig* GetRepresentConfig() const { return nullptr; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("radius", self.radius);
    v("viewDistance", self.viewDistance);
    v("characterConfig", self.characterConfig);
    v("propertyConfig", self.propertyConfig);
    v("behaviors", self.behaviors);
    v("characterConfigName", self.characterConfigName);
  }
};

struct ArmCategoryBoDouConfig {
  float attackActionDetectionDistance = 0.0f;
  float attackActionSpeed = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackActionDetectionDistance", self.attackActionDetectionDistance);
    v("attackActionSpeed", self.attackActionSpeed);
  }
};

class ArmAttackConfigAsset : public GameConfigAsset {
 public:
  float attackActionDetectionDistance = 0.0f;
  float attackActionSpeed = 0.0f;
  float repelCooldown = 0.0f;
  view::RepresentAsset vfx;
  platform::engine::AnimationCurve repelSpeed;
  float repelSpeedDurationeScale = 0.0f;
  float repelSpeedDistanceScale = 0.0f;
  float repelDistance = 0.0f;
  float repelDuration = 0.0f;
  float repelDistanceRestraint = 0.0f;
  float repelDistanceMoreHp = 0.0f;
  float stiffTime = 0.0f;
  float restraintReduceStiffTime = 0.0f;
  float attackspeedReduceStiffTime = 0.0f;
  float pressingDistance = 0.0f;
  float damageAdditionFrontToFront = 0.0f;
  float damageAdditionFrontToRange = 0.0f;
  float damageAdditionRangeToRange = 0.0f;

  // A left Riemann sum of curve / timeScale over [0, last key time] in steps of
  // `accuracy` (0.001 when not above 0). It stops where a step no longer moves
  // t on, so a step below t's float resolution cannot loop for ever.
  static float GetCurveIntegral(const platform::engine::AnimationCurve& curve, float timeScale, float accuracy);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackActionDetectionDistance", self.attackActionDetectionDistance);
    v("attackActionSpeed", self.attackActionSpeed);
    v("repelCooldown", self.repelCooldown);
    v("vfx", self.vfx);
    v("repelSpeed", self.repelSpeed);
    v("repelSpeedDurationeScale", self.repelSpeedDurationeScale);
    v("repelSpeedDistanceScale", self.repelSpeedDistanceScale);
    v("repelDistance", self.repelDistance);
    v("repelDuration", self.repelDuration);
    v("repelDistanceRestraint", self.repelDistanceRestraint);
    v("repelDistanceMoreHp", self.repelDistanceMoreHp);
    v("stiffTime", self.stiffTime);
    v("restraintReduceStiffTime", self.restraintReduceStiffTime);
    v("attackspeedReduceStiffTime", self.attackspeedReduceStiffTime);
    v("pressingDistance", self.pressingDistance);
    v("damageAdditionFrontToFront", self.damageAdditionFrontToFront);
    v("damageAdditionFrontToRange", self.damageAdditionFrontToRange);
    v("damageAdditionRangeToRange", self.damageAdditionRangeToRange);
  }
};

// Registers the level and character assets with the asset reader.
void RegisterLevelConfigClasses();

}  // namespace GameLogic
