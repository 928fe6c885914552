/*
 * Resolves an authored ability choice to a live ability pointer, or to null when the agent, its
 * ability manager or a matching ability is missing.
 */
#include "battle/actions/AbilitySelector.h"

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

ReleasableAbility* AbilitySelector::GetAbility(const InvokeContext& context) const {
  AgentEntity* chosen = agent.GetAgent(context);
  if (chosen == nullptr) return nullptr;
  // The agent is resolved first, so even the context's own ability is returned only when the agent
  // selector finds someone.
  if (currentAbility) return ReleasableAbility::FromContext(context);
  AbilityManager* abilities = chosen->abilityManager();
  if (abilities == nullptr) return nullptr;
  const auto& list = abilities->GetReleasableAbility(filter);
  if (list.empty()) return nullptr;
  if (!random) return list.front();
  GameWorld* world = chosen->world();
  const auto count = static_cast<std::int32_t>(list.size());
  const std::int32_t index = world ? world->GetRandom(0, count) : 0;
  // With three candidates, indices 0 to 2 are used; an index outside that range falls back to the
  // first.
  return index >= 0 && index < count ? list[static_cast<std::size_t>(index)] : list.front();
}

bool ReleasableAbilityFilterActionCondition::Check(const InvokeContext& context) {
  const ReleasableAbility* ability = ReleasableAbility::FromContext(context);
  return ability != nullptr && filter.Check(*ability);
}

}  // namespace GameLogic
