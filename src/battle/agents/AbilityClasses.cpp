/*
 * Enters the authored classes of abilities and AI in the class registry, one call per class, each
 * under a name given as text and, where it has one, with its base as a second template argument.
 * The name is independent of the C++ type, so renaming a type leaves its registered name as it was
 * until the string is changed too.
 */
#include "battle/agents/AbilityClasses.h"

#include "battle/actions/AbilitySelector.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityAgentFilter.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "config/GameLogicClass.h"
#include "battle/effects/AbilityEffectItems.h"

namespace GameLogic {

void RegisterAbilityClasses() {
  RegisterGameLogicClass<ReleasableAbilityTargetSelector>("ReleasableAbilityTargetSelector");
  RegisterGameLogicClass<ReleasableAbilityConfigAsset, GameConfigAsset>("ReleasableAbilityConfigAsset");
  RegisterGameLogicClass<PassiveAbilityConfigAsset, GameConfigAsset>("PassiveAbilityConfigAsset");
  RegisterGameLogicClass<ReleasableAbilityAgentFilter, IAgentFilter>("ReleasableAbilityAgentFilter");
  RegisterGameLogicClass<PassiveAbilityAgentFilter, IAgentFilter>("PassiveAbilityAgentFilter");
  RegisterGameLogicClass<ReleasableAbilityFilterActionCondition, IActionCondition>(
      "ReleasableAbilityFilterActionCondition");
  RegisterGameLogicClass<AppointedAbilityEffect, IEntityEffectItem>("AppointedAbilityEffect");
  RegisterGameLogicClass<DisableAbilityEffect, IEntityEffectItem>("DisableAbilityEffect");
  RegisterGameLogicClass<LearnAbilityEffect, IEntityEffectItem>("LearnAbilityEffect");
  RegisterGameLogicClass<TauntEffect, IEntityEffectItem>("TauntEffect");
  RegisterGameLogicClass<AgentAIBehaviorConfig>("AgentAIBehaviorConfig");
  // Names the class registered just above as its base; in the same way EmptyAIConfig comes after
  // CharacterAIConfig. Keep a base ahead of the classes that name it when adding entries.
  RegisterGameLogicClass<PatrolMakeDecisionConfig, AgentAIBehaviorConfig>("PatrolMakeDecisionConfig");
  RegisterGameLogicClass<AgentAIConfig, GameConfigAsset>("AgentAIConfig");
  RegisterGameLogicClass<CharacterAIConfig, GameConfigAsset>("CharacterAIConfig");
  RegisterGameLogicClass<EmptyAIConfig, CharacterAIConfig>("EmptyAIConfig");
}

}  // namespace GameLogic
