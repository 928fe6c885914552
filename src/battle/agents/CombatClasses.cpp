/*
 * Registers ElementAttributeConfigAsset by name, paired with GameConfigAsset, so the class
 * registry knows the element table.
 */
#include "battle/agents/CombatClasses.h"

#include "battle/agents/ElementAttributeConfigAsset.h"
#include "battle/agents/PassiveAbility.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

void RegisterCombatClasses() {
  RegisterGameLogicClass<ElementAttributeConfigAsset, GameConfigAsset>("ElementAttributeConfigAsset");
}

}  // namespace GameLogic
