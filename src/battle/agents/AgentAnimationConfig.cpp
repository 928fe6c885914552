/*
 * Looks up an agent's authored animations by action type and turns action types into log names.
 * The lookups return pointers into the config's own lists, so they hold only while those lists
 * stay unchanged.
 */
#include "battle/agents/AgentAnimationConfig.h"

namespace GameLogic {

std::string AnimationActionTypeName(AnimationActionType type) {
  using T = AnimationActionType;
  switch (type) {
    case T::None: return "None";
    case T::Idle: return "Idle";
    case T::Walk: return "Walk";
    case T::NormalAttack: return "NormalAttack";
    case T::NormalHited: return "NormalHited";
    case T::Stiff: return "Stiff";
    case T::KnockedDown: return "KnockedDown";
    case T::HittedFly: return "HittedFly";
    case T::Repelled: return "Repelled";
    case T::Die: return "Die";
  }
  // A value without a named member, such as 5, leaves the switch and gives "5".
  return std::to_string(static_cast<std::int32_t>(type));
}

const AgentAnimationConfig::AnimationActionIndexConfig* AgentAnimationConfig::GetActionConfig(
    AnimationActionType type) const {
  for (const AnimationActionIndexConfig& entry : animations) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

const AnimationActionConfig* AgentAnimationConfig::GetAction(AnimationActionType type) const {
  const AnimationActionIndexConfig* entry = GetActionConfig(type);
  // Only the first entry of a type counts: if its list is empty the result is null, even when a
  // later entry of that type has animations.
  if (entry == nullptr || entry->actions.empty()) return nullptr;
  return &entry->actions.front();
}

}  // namespace GameLogic
