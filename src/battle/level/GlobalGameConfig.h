// The one global battle configuration: presentation settings, the common agent
// tuning, the arm-category table, the physics minimum move step and the
// body-element config. Authored content, read through ConfigManager; nothing
// writes it at run time except the derived view rotation and the buff
// catalogue's caches.
#pragma once

#include "battle/agents/AgentConfig.h"
#include "battle/effects/Buff.h"
#include "body/BodyConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "presentation/config/RepresentConfig.h"

namespace GameLogic {

class GlobalGameConfig : public fw::JsonSerializable {
 public:
  bool localAbilityConfigMode = false;
  fw::AssetRef<view::RepresentConfig> representConfig;
  fw::AssetRef<AgentCommonConfig> agentCommonConfig;
  fw::AssetRef<ArmCategoryConfigAssets> armCategoryConfig;
  float minPhysicalMoveStep = 0.0f;
  fw::AssetRef<body::BodyConfigAsset> bodyElemConfig;
  fw::AssetRef<BuffConfigMap> buffConfigs;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("localAbilityConfigMode", self.localAbilityConfigMode);
    v("representConfig", self.representConfig);
    v("agentCommonConfig", self.agentCommonConfig);
    v("armCategoryConfig", self.armCategoryConfig);
    v("minPhysicalMoveStep", self.minPhysicalMoveStep);
    v("bodyElemConfig", self.bodyElemConfig);
    v("buffConfigs", self.buffConfigs);
  }
};

// Registers the classes of the battle's authored configuration with the class
// registry; later calls do nothing. Called before any battle asset is read.
void RegisterBattleConfigClasses();

}  // namespace GameLogic
