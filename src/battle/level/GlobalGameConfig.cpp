// ConfigManager's accessors into the global configuration, defined beside its
// type: the world's floor, where the manager lives, only names it.
#include "battle/level/GlobalGameConfig.h"

#include "battle/world/ConfigManager.h"

namespace GameLogic {

view::RepresentConfig* ConfigManager::representConfig() const {
  return globalGameConfig ? globalGameConfig->representConfig.get() : nullptr;
}

AgentCommonConfig* ConfigManager::agentCommonConfig() const {
  return globalGameConfig ? globalGameConfig->agentCommonConfig.get() : nullptr;
}

ArmCategoryConfigAssets* ConfigManager::armCategoryConfig() const {
  return globalGameConfig ? globalGameConfig->armCategoryConfig.get() : nullptr;
}

BuffConfigMap* ConfigManager::buffConfigs() const {
  return globalGameConfig ? globalGameConfig->buffConfigs.get() : nullptr;
}

body::BodyConfigAsset* ConfigManager::bodyElemConfig() const {
  return globalGameConfig ? globalGameConfig->bodyElemConfig.get() : nullptr;
}

float ConfigManager::minPhysicalMoveStep() const {
  return globalGameConfig ? globalGameConfig->minPhysicalMoveStep : 0.0f;
}

}  // namespace GameLogic
