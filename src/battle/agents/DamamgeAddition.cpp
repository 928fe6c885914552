/*
 * Tells a real addition from rounding residue and sums the additions whose filters accept an
 * agent.
 */
#include "battle/agents/DamamgeAddition.h"

#include <cmath>

#include "battle/agents/AgentTargetFilter.h"
#include "battle/world/GameDebug.h"

namespace GameLogic {

// Adding a negation can leave a tiny float remainder, so all three are compared by magnitude, not
// with exact zero.
bool DamamgeAddition::IsValid() const {
  constexpr float kEpsilon = 0.00001f;
  return std::fabs(attackCoefficien) > kEpsilon || std::fabs(fixedValue) > kEpsilon ||
         std::fabs(finalCoefficien) > kEpsilon;
}

bool AgentDamamgeAdditionMap::AddDamamgeAddition(std::shared_ptr<IAgentFilter> filter,
                                                 const DamamgeAddition& addition) {
  if (!filter) {
    GameDebug::ErrorLog("AgentDamamgeAdditionMap.AddDamamgeAddition filter is nil");
    return false;
  }
  // Keys compare by pointer: two separate filter objects with equal settings are two entries.
  for (const auto& entry : damamgeAdditions) {
    if (entry.first == filter) {
      GameDebug::ErrorLog("AgentDamamgeAdditionMap.AddDamamgeAddition ContainsKey");
      return false;
    }
  }
  damamgeAdditions.emplace_back(std::move(filter), addition);
  return true;
}

// Two accepting filters with fixedValue 5 and 3 give 8; no match gives all zeros.
DamamgeAddition AgentDamamgeAdditionMap::GetDamamgeAddition(AgentEntity* agent, const InvokeContext& context) const {
  DamamgeAddition sum;
  for (const auto& [filter, addition] : damamgeAdditions) {
    if (filter->FilterAgent(agent, context)) sum = sum + addition;
  }
  return sum;
}

}  // namespace GameLogic
