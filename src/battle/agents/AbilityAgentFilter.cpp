/*
 * Both filters take the target's ability list from its manager and hand it, with the excludes, to
 * one scan that rejects at the first match. A null target, a target without a manager and an empty
 * exclude list pass before any ability is read.
 */
#include "battle/agents/AbilityAgentFilter.h"

#include <algorithm>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"

namespace GameLogic {

namespace {

template <class Filter, class List>
bool NoneExcluded(const std::vector<Filter>& excludes, const List& abilities) {
  for (const auto* ability : abilities) {
    for (const Filter& exclude : excludes) {
      if (exclude.Check(*ability)) return false;
    }
  }
  return true;
}

}  // namespace

bool ReleasableAbilityAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  AbilityManager* abilities = target ? target->abilityManager() : nullptr;
  if (abilities == nullptr || excludes.empty()) return true;
  // A readiness check runs the abilities' authored conditions, which may
  // refill the shared list: walk a copy then.
  const bool runsConditions =
      std::any_of(excludes.begin(), excludes.end(), [](const ReleasableAbilityFilter& f) { return f.enabelRelease; });
  if (!runsConditions) return NoneExcluded(excludes, abilities->GetAllReleasableAbility());
  // Copied by value, so a refill of the manager's list in the middle of a check cannot invalidate
  // this walk; the copied pointers still name the same ability objects.
  const std::vector<ReleasableAbility*> copy = abilities->GetAllReleasableAbility();
  return NoneExcluded(excludes, copy);
}

bool PassiveAbilityAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  AbilityManager* abilities = target ? target->abilityManager() : nullptr;
  if (abilities == nullptr || excludes.empty()) return true;
  return NoneExcluded(excludes, abilities->GetAllPassiveAbility());
}

}  // namespace GameLogic
