/*
 * Answers the authored conditions by resolving what each one needs from the invoke context, then
 * comparing it with the authored value. The checks return early when a needed host, agent, world,
 * filter or region is missing, so a comparison such as "less than" cannot hold merely because
 * nothing was found. Switch, host state and random draws go through the small helpers at the top,
 * which keep those rules the same for the conditions that share them.
 */
#include "battle/actions/ActionConditions.h"

#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

namespace {

// Folds an absent value and a stored false into the same answer, off.
bool SwitchOn(const InvokeContext& context, const std::string& key) {
  const GameDataValue value = context.GetValue(key);
  return !value.IsNull() && value.GetBool();
}

AgentStateBehavior* HostState(const InvokeContext& context) {
  AgentEntity* host = context.hostAgent();
  return host ? host->agentState() : nullptr;
}

// Without a world there is nothing to draw from: the chance fails.
bool DrawBelow(const InvokeContext& context, float probability) {
  GameWorld* world = context.world();
  // The comparison is strict: a draw equal to the probability fails.
  return world && world->GetRandom() < probability;
}

}  // namespace

bool AndActionCondition::Check(const InvokeContext& context) {
  if (!c1 || !c2) return false;
  return c1->Check(context) && c2->Check(context);
}

// With `open` false this asks for the switch to be off, so a key that was never set satisfies it.
bool SwitchActionCondition::Check(const InvokeContext& context) { return SwitchOn(context, switchKey) == open; }

bool AgentSwitchActionCondition::Check(const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent && SwitchOn(agent->agentContext(), name) == open;
}

bool ContextValueIsNullActionCondition::Check(const InvokeContext& context) {
  return context.GetValue(valueName).type != GameDataValue::Type::None;
}

bool ValueCompareActionCondition::Check(const InvokeContext& context) {
  // Read in its own statement because C++ leaves the order of function arguments open; this way
  // `v1` is always evaluated before `v2`, which matters if both draw random numbers.
  const float a = v1.GetFloat(context);
  return ValueComparator::ComparatorMatch(a, v2.GetFloat(context), compareType);
}

bool HpPercentCondition::Check(const InvokeContext& context) {
  AgentStateBehavior* state = HostState(context);
  return state && ValueComparator::ComparatorMatch(state->GetHpPercent(), hpPercent.GetFloat(context), compareType);
}

bool MpCondition::Check(const InvokeContext& context) {
  AgentStateBehavior* state = HostState(context);
  if (state == nullptr) return false;
  const float cost = mpCost.GetFloat(context);
  // A cost equal to the current mana is affordable, and a cost of 0 or less passes whatever the
  // mana is.
  return cost <= 0.0f || state->mp >= cost;
}

bool PassedTimeActionCondition::Check(const InvokeContext& context) {
  if (passedTime <= 0.0f) return true;
  const GameDataValue since = context.GetValue(sinceTime);
  if (since.IsNull() || context.world() == nullptr) return false;
  // The stored value must be a world time held as a float, since that member is read directly.
  // With 12 stored and `passedTime` 3, the condition holds from world time 15 on.
  return GameTime::currentWorldTime() - since.value.floatValue >= passedTime;
}

bool ProbabilityActionCondition::Check(const InvokeContext& context) { return DrawBelow(context, probability); }

bool ProbabilitySelectorActionCondition::Check(const InvokeContext& context) {
  const float p = probability.GetFloat(context);
  return DrawBelow(context, p);
}

bool AgentCountActionCondition::Check(const InvokeContext& context) {
  GameWorld* world = context.world();
  AgentManager* manager = world ? world->agentManager() : nullptr;
  if (!filter || manager == nullptr) return false;
  std::int32_t n = 0;
  const std::vector<AgentEntity*>& agents = manager->GetAllAgentsList();
  // Lives until the function returns and so spans the whole loop; keep it declared ahead of the
  // first filter call.
  const AgentManager::TempAgentsWalk walk;
  for (AgentEntity* agent : agents) n += filter->FilterAgent(agent, context) ? 1 : 0;
  // No match is still a valid count: an Equal comparison with 0 holds when every agent is
  // rejected.
  return ValueComparator::ComparatorMatch(n, count, compareType);
}

bool AgentCountInRegionCondition::Check(const InvokeContext& context) {
  Region area;
  if (!filter || context.world() == nullptr || !region.GetRegion(context, area)) return false;
  // The list is static and still holds the agents of the last check, possibly another instance's,
  // so it is emptied before the search.
  agents.clear();
  // The overlap search keeps only the agents the filter accepts.
  RegionUtil::OverlapAgents(area, filter.get(), context, agents);
  const auto n = static_cast<std::int32_t>(agents.size());
  return ValueComparator::ComparatorMatch(n, count, compareType);
}

bool TargetAgentActionCondition::Check(const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent && filter && filter->FilterAgent(agent, context);
}

bool ArmCategoryActionCondition::Check(const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent && filter && filter->IsMatch(agent->GetArmCategory());
}

}  // namespace GameLogic
