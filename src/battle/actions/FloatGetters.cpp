/*
 * Computes numbers for actions on demand, each from the InvokeContext it is handed. The arithmetic
 * getters evaluate two nested selectors against that same context, so expressions form trees whose
 * leaves read a context record, a selected agent or the world. Records are mostly copied into a
 * local and read there, while agent and world sources follow a chain of pointers that ends in 0 at
 * the first null. Nothing is cached, so repeated calls see the state of their moment.
 */
#include "battle/actions/FloatGetters.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/ActionContextData.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

float ConstFloatGetter::GetFloat(const InvokeContext&) { return value; }

// Both operands are evaluated whatever the operator, in separate statements because C++ leaves the
// order of function arguments open; value1 thus comes first.
float ExpressionFloatGetter::GetFloat(const InvokeContext& context) {
  const float a = value1.GetFloat(context);
  const float b = value2.GetFloat(context);
  const float combined = FloatValueSelector::GetFloatFromExpression(a, b, expressionType);
  // Rounding applies to the result, not the operands: 1.5 + 1.2 gives 2, and -2.7 gives -2.
  return round ? static_cast<float>(fw::FloatUtil::TruncateToInt(combined)) : combined;
}

// v1 is evaluated first. std::min gives its first argument unless the second is smaller, so v1
// stands on a tie or when either is NaN.
float GetMinFloatValue::GetFloat(const InvokeContext& context) {
  const float a = v1.GetFloat(context);
  return std::min(a, v2.GetFloat(context));
}

// As with the minimum, v1 stands on a tie or when either side is NaN.
float GetMaxFloatValue::GetFloat(const InvokeContext& context) {
  const float a = v1.GetFloat(context);
  return std::max(a, v2.GetFloat(context));
}

// Only null is told apart; other values are read through their float field, so the variable has to
// be one stored as a float.
float ContextVariableFloatGetter::GetFloat(const InvokeContext& context) {
  const GameDataValue value = context.GetValue(variable);
  return value.IsNull() ? 0.0f : value.value.floatValue;
}

float CoefficientVariableFloatGetter::GetFloat(const InvokeContext& context) {
  const CoefficientContext* coefficients = context.FindData<CoefficientContext>();
  // The lower bound is tested before the subtraction below, which would wrap for 0. With three
  // variables, index 3 reads the last one, while 0 and 4 give 0.
  if (coefficients == nullptr || index < 1 || static_cast<std::size_t>(index) > coefficients->variables.size()) {
    return 0.0f;
  }
  return coefficients->variables[static_cast<std::size_t>(index) - 1].value;
}

float ReleseArgRadisFloatGetter::GetFloat(const InvokeContext& context) {
  ReleaseAbilityContext release;
  return context.GetData(release) ? release.arg.radis : 0.0f;
}

float GetFloatValueFromChargingValue::GetFloat(const InvokeContext& context) {
  ReleaseAbilityContext release;
  return context.GetData(release) ? release.chargingDuration : 0.0f;
}

float AoeTargetCountFloatGetter::GetFloat(const InvokeContext& context) {
  MakeAoeContext aoe;
  return context.GetData(aoe) ? static_cast<float>(aoe.targetCount) : 0.0f;
}

float GetFloatValueFromAgentProperty::GetFloat(const InvokeContext& context) {
  AgentEntity* agent = targetAgent.GetAgent(context);
  return agent ? agent->fightProperty().GetProperty(propertyType, 0.0f) : 0.0f;
}

float GetFloatValueFromCurrentHp::GetFloat(const InvokeContext& context) {
  AgentEntity* agent = targetAgent.GetAgent(context);
  DamageBahavior* damage = agent ? agent->damageBahavior() : nullptr;
  return damage ? static_cast<float>(damage->GetHp()) : 0.0f;
}

float GetFloatValueFromLostHp::GetFloat(const InvokeContext& context) {
  AgentEntity* agent = targetAgent.GetAgent(context);
  DamageBahavior* damage = agent ? agent->damageBahavior() : nullptr;
  if (damage == nullptr) return 0.0f;
  // Subtracted before the conversion to float and not clamped: 100 at most with 30 left gives 70.
  return static_cast<float>(agent->GetMaxHp(false) - damage->GetHp());
}

// Asks the agent's state, not the damage behavior that the two hp getters above need.
float GetFloatValueFromCurrentHpPercent::GetFloat(const InvokeContext& context) {
  AgentEntity* agent = targetAgent.GetAgent(context);
  AgentStateBehavior* state = agent ? agent->agentState() : nullptr;
  return state ? state->GetHpPercent() : 0.0f;
}

float AgentCounterFloatGetter::GetFloat(const InvokeContext& context) {
  AgentEntity* target = agent.GetAgent(context);
  AgentStateBehavior* state = target ? target->agentState() : nullptr;
  return state ? static_cast<float>(state->GetCounter(counterId)) : 0.0f;
}

float AgentCountFloatGetter::GetFloat(const InvokeContext& context) {
  GameWorld* world = context.world();
  AgentManager* manager = world ? world->agentManager() : nullptr;
  // A missing filter counts as no agents, not as all of them.
  if (manager == nullptr || !agentFilter) return 0.0f;
  const float n = static_cast<float>(manager->GetAllAgentsInScene(agentFilter.get(), context).size());
  // Seven agents with div 2 give 3.5, hence 3; a div of 0 or below leaves 7 and avoids dividing by
  // zero.
  return static_cast<float>(fw::FloatUtil::TruncateToInt(div > 0.0f ? n / div : n));
}

float GetFloatValueFromDistance::GetFloat(const InvokeContext& context) {
  platform::engine::Vector2 a;
  platform::engine::Vector2 b;
  // One unresolved position gives 0, the same answer as two coinciding points.
  if (!p1.GetPosition(context, a) || !p2.GetPosition(context, b)) return 0.0f;
  const platform::engine::Vector2 d = b - a;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

float GetFloatValueFromWorldTime::GetFloat(const InvokeContext& context) {
  GameWorld* world = context.world();
  return world ? world->gameTime().currentTime : 0.0f;
}

// GetData's result is not looked at, so the value for an absent record rests on the initial values
// of MakeDamageContext rather than on a branch here.
float DamageContextFloatGetter::GetFloat(const InvokeContext& context) {
  MakeDamageContext record;
  context.GetData(record);
  return totalDamage ? record.totalDamage : record.damage;
}

// Relies on the record's initial values in the same way; the chosen amount is converted to float
// last.
float TreatmentContextFloatGetter::GetFloat(const InvokeContext& context) {
  TreatmentContext record;
  context.GetData(record);
  return static_cast<float>(realValue ? record.realValue : record.value);
}

// An absent coefficient likewise yields whatever a fresh record starts with.
float DamageCoefficientFloatGetter::GetFloat(const InvokeContext& context) {
  DamageCoefficientContext record;
  context.GetData(record);
  return record.value;
}

}  // namespace GameLogic
