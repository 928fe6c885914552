#pragma once
// An action whose every run shows in the battle log as one draw, for the tests
// that compare whole runs.

#include <memory>

#include "battle/actions/AgentActions.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/agents/AttackProperty.h"

namespace GameLogic::test {

// Runs one of two attack changes of the current target (+1 or -1), chosen by a
// draw of the world's generator.
inline std::shared_ptr<RandomlyRunAction> RandomAttackPick() {
  auto pick = std::make_shared<RandomlyRunAction>();
  for (float attack : {1.0f, -1.0f}) {
    auto change = std::make_shared<AddAgentPropertiesAction>();
    change->target.type = EntityContextType::CurrentTarget;
    change->properties.push_back({PropertyCalcType::Absolute, AgentPropertyType::Attack, {attack, {}}});
    RunableActionConfig slot;
    slot.action = change;
    pick->actions.push_back(slot);
  }
  return pick;
}

}  // namespace GameLogic::test
