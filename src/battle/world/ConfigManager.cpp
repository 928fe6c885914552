#include "battle/world/ConfigManager.h"

#include <cmath>

#include "battle/actions/ActionClasses.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityClasses.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/EjectionWaveBehavior.h"
#include "battle/agents/MotionClasses.h"
#include "battle/agents/TimelineConfig.h"
#include "battle/agents/CombatClasses.h"
#include "config/GameConfigAsset.h"
#include "battle/effects/EffectClasses.h"
#include "battle/effects/TriggerClasses.h"
#include "battle/level/CreateAgentLevelConfig.h"
#include "battle/level/CreateEntityConfigs.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputCommands.h"
#include "battle/level/NpcConfigAsset.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"

namespace GameLogic {

ConfigManager* ConfigManager::s_instance = nullptr;

void RegisterBattleConfigClasses() {
  static const bool registered = [] {
    fw::ClassRegistry::Register<GameConfigAsset>("GameLogic.GameConfigAsset");
    fw::ClassRegistry::Register<GlobalGameConfig>("GameLogic.GlobalGameConfig");
    fw::ClassRegistry::Register<view::RepresentConfig>("GameLogic.RepresentConfig");
    fw::ClassRegistry::Register<view::AgentRepresentConfig, GameConfigAsset>("GameLogic.AgentRepresentConfig");
    fw::ClassRegistry::Register<CharacterConfig, GameConfigAsset>("GameLogic.CharacterConfig");
    fw::ClassRegistry::Register<AgentCommonConfig>("GameLogic.AgentCommonConfig");
    fw::ClassRegistry::Register<ArmCategoryConfigAssets, GameConfigAsset>("GameLogic.ArmCategoryConfigAssets");
    fw::ClassRegistry::Register<SceneConfigAsset, GameConfigAsset>("GameLogic.SceneConfigAsset");
    fw::ClassRegistry::Register<body::BodyConfigAsset>("GameLogic.BodyConfigAsset");
    RegisterActionClasses();
    RegisterLevelConfigClasses();
    RegisterCreateAgentConfigClasses();
    RegisterEffectClasses();
    RegisterMotionClasses();
    RegisterCreateEntityConfigClasses();
    RegisterTriggerClasses();
    RegisterEjectionWaveClasses();
    platform::engine::SceneFile::RegisterComponent(
        "GameLogic.GameScene", [](platform::engine::GameObject& object) { object.AddComponent<GameScene>(); });
    RegisterTimelineConfigClasses();
    RegisterCombatClasses();
    RegisterAbilityClasses();
    RegisterInputCommandClasses();
    return true;
  }();
  (void)registered;
}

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

platform::engine::Quaternion ConfigManager::SceneRotation(float sceneYZratio) {
  const float degrees = static_cast<float>(std::asin(static_cast<double>(sceneYZratio))) * 57.29578f;
  const float half = degrees * platform::engine::Mathf::Deg2Rad * 0.5f;
  return {-std::sin(half), 0.0f, 0.0f, std::cos(half)};
}

void ConfigManager::Awake() {
  s_instance = this;
  GameWorld::FollowRegisteredServices();
  platform::engine::Object::KeepOnLoad(gameObject());
  if (view::RepresentConfig* represent = representConfig()) {
    represent->SceneYZratioR = SceneRotation(represent->sceneYZratio);
  } else {
    platform::engine::Debug::LogError("ConfigManager: no global game config with a represent config");
  }
  platform::engine::Debug::Log("ConfigManager Inited");
}

void ConfigManager::OnDestroy() {
  if (s_instance != this) return;
  s_instance = nullptr;
  GameWorld::FollowRegisteredServices();
}

void ConfigManager::LogLoadFailure(std::string_view address, std::string_view why) {
  platform::engine::Debug::LogError(fw::Format("ConfigManager.LoadConfig {0}: {1}", address, why));
}

}  // namespace GameLogic
