// The registration of every class of the battle's authored configuration. It
// names classes of every floor, so it sits on the top one.
#include "battle/actions/ActionClasses.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityClasses.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/CombatClasses.h"
#include "battle/agents/EjectionWaveBehavior.h"
#include "battle/agents/MotionClasses.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/TimelineConfig.h"
#include "battle/effects/EffectClasses.h"
#include "battle/effects/TriggerClasses.h"
#include "battle/level/CreateAgentLevelConfig.h"
#include "battle/level/CreateEntityConfigs.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/level/InputCommands.h"
#include "battle/level/NpcConfigAsset.h"
#include "battle/level/TestCreationConfig.h"
#include "battle/world/GameScene.h"
#include "battle/world/SceneConfigAsset.h"
#include "config/GameConfigAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"

namespace GameLogic {

// The work sits in the initializer of a local static, so the first call does it and later calls
// find it done. Were a step to throw, the static would stay uninitialised and the next call would
// start again from the first registration.
void RegisterBattleConfigClasses() {
  static const bool registered = [] {
    fw::ClassRegistry::Register<GameConfigAsset>("GameLogic.GameConfigAsset");
    fw::ClassRegistry::Register<GlobalGameConfig>("GameLogic.GlobalGameConfig");
    fw::ClassRegistry::Register<TestCreationConfig>("GameLogic.TestCreationConfig");
    // The registered name is free text, not derived from the C++ scope: this class lives in view
    // and BodyConfigAsset in body, yet both are registered with the GameLogic prefix.
    fw::ClassRegistry::Register<view::RepresentConfig>("GameLogic.RepresentConfig");
    // The second template argument names GameConfigAsset, as for three more classes below; the
    // others here pass only their own type.
    fw::ClassRegistry::Register<view::AgentRepresentConfig, GameConfigAsset>("GameLogic.AgentRepresentConfig");
    fw::ClassRegistry::Register<CharacterConfig, GameConfigAsset>("GameLogic.CharacterConfig");
    fw::ClassRegistry::Register<AgentCommonConfig>("GameLogic.AgentCommonConfig");
    fw::ClassRegistry::Register<ArmCategoryConfigAssets, GameConfigAsset>("GameLogic.ArmCategoryConfigAssets");
    fw::ClassRegistry::Register<SceneConfigAsset, GameConfigAsset>("GameLogic.SceneConfigAsset");
    fw::ClassRegistry::Register<body::BodyConfigAsset>("GameLogic.BodyConfigAsset");
    // These helpers share the one guard, so a new one belongs above the return.
    RegisterActionClasses();
    RegisterLevelConfigClasses();
    RegisterCreateAgentConfigClasses();
    RegisterEffectClasses();
    RegisterMotionClasses();
    RegisterCreateEntityConfigClasses();
    RegisterTriggerClasses();
    RegisterEjectionWaveClasses();
    // Goes to the scene file's component table instead of the class registry, with a callback that
    // adds a GameScene to the object it is given.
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

}  // namespace GameLogic
