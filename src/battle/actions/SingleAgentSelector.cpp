/*
 * Narrows a list of agents to one. The scene form gets its list from the agent manager and hands
 * it to the list form, which copies it, applies the filter and both sets of conditions, and leaves
 * the pick to Choose, where priorities may settle it before the rule is asked. The working lists
 * sit in a static stack indexed by a depth counter, which a Level object raises and lowers, so
 * they may be used only while that object lives. The conditions, priorities and rules further down
 * are the pluggable parts these steps call.
 */
#include "battle/actions/SingleAgentSelector.h"

#include <limits>

#include "battle/actions/AgentUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

constexpr float kMaxFloat = std::numeric_limits<float>::max();

// One walk, reading each agent's value once; only a strictly better value
// replaces the choice, and NaN compares false, so it never wins.
template <class Value>
AgentEntity* PickBy(const std::vector<AgentEntity*>& agents, bool max, Value value) {
  AgentEntity* best = nullptr;
  // Starts at the worst finite value for the chosen direction. Values of 3, 7 and 7 with `max` set
  // pick the second agent, because the third does not beat 7.
  float bestValue = max ? -kMaxFloat : kMaxFloat;
  for (AgentEntity* agent : agents) {
    if (agent == nullptr) continue;
    const float v = value(*agent);
    if (max ? v > bestValue : v < bestValue) {
      best = agent;
      bestValue = v;
    }
  }
  return best;
}

// An agent without a state behaviour counts as 0, so the lowest-hp rule ranks it level with an
// agent that has no hp left.
float HpPercent(const AgentEntity& agent) {
  const AgentStateBehavior* state = agent.agentState();
  return state ? state->GetHpPercent() : 0.0f;
}

// Stops at the first rejection, so conditions later in the list are not asked and make no draws:
// their order matters. Empty references are skipped, and an empty list keeps everyone.
bool AllKeep(const AgentSelectorConditions& conditions, AgentEntity* agent, const InvokeContext& context) {
  for (const fw::AssetRef<IAgentSelectorCondition>& condition : conditions) {
    if (condition && !condition->CheckIsOk(agent, context)) return false;
  }
  return true;
}

}  // namespace

// Enters the next nesting level for the length of one selection.
class SingleAgentSelector::Level {
 public:
  Level() {
    // The depth grows by one at a time, so one push is enough. Each Scratch is a heap object of
    // its own, so growth of the vector during a nested selection does not move the lists an outer
    // one is using.
    if (s_levels.size() <= s_depth) s_levels.push_back(std::make_unique<Scratch>());
    m_scratch = s_levels[s_depth].get();
    ++s_depth;
  }
  // Runs on each return path of the selection; a missed decrement would leave later selections one
  // level too deep.
  ~Level() { --s_depth; }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  Scratch& scratch() { return *m_scratch; }

 private:
  Scratch* m_scratch;
};

AgentEntity* SingleAgentSelector::GetAgent(const InvokeContext& context,
                                           const AgentSelectorConditions* addExcludedConditions) {
  GameWorld* world = context.world();
  AgentManager* manager = world ? world->agentManager() : nullptr;
  if (manager == nullptr || !filter) return nullptr;
  // The list form asks the filter again for each agent it receives.
  return GetAgent(manager->GetAllAgentsInScene(filter.get(), context), context, addExcludedConditions);
}

AgentEntity* SingleAgentSelector::GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context,
                                           const AgentSelectorConditions* addExcludedConditions) {
  // Without a filter nobody is chosen, rather than everybody.
  if (agents.empty() || !filter) return nullptr;
  Level level;
  Scratch& scratch = level.scratch();
  // Copied first: the caller's list may be a shared result that a selection
  // nested inside this one refills.
  scratch.candidates.assign(agents.begin(), agents.end());
  scratch.remainedAgents.clear();
  for (AgentEntity* agent : scratch.candidates) {
    // The filter goes first: an agent it turns away reaches no condition and causes no draws
    // there.
    if (!filter->FilterAgent(agent, context)) continue;
    if (Keeps(agent, context, addExcludedConditions)) scratch.remainedAgents.push_back(agent);
  }
  if (scratch.remainedAgents.empty()) return nullptr;
  // A lone survivor is returned without asking the rule, so a random rule makes no draw and a
  // distance rule's origin is not resolved. Without a rule the first survivor in list order wins.
  if (scratch.remainedAgents.size() == 1 || !selector) return scratch.remainedAgents.front();
  return Choose(scratch, context);
}

bool SingleAgentSelector::Keeps(AgentEntity* agent, const InvokeContext& context,
                                const AgentSelectorConditions* added) const {
  const bool callerKeeps = added == nullptr || AllKeep(*added, agent, context);
  // Asked even when the caller's list rejected the agent: their draws and
  // lookups are part of the battle.
  const bool ownKeeps = AllKeep(excludedConditions, agent, context);
  return callerKeeps && ownKeeps;
}

// Sums each agent's priorities and keeps the group that ties for the highest sum of at least 0.
// Sums of -5, 0, 10 and 10 go like this: -5 is passed over, 0 joins the group, the first 10
// replaces it and the second joins, so the rule picks between the last two.
AgentEntity* SingleAgentSelector::Choose(Scratch& scratch, const InvokeContext& context) {
  if (priorityConditions.empty()) return selector->GetAgent(scratch.remainedAgents, context);
  scratch.highPriorityAgents.clear();
  scratch.currentHighestPriority = 0;
  for (AgentEntity* agent : scratch.remainedAgents) {
    std::int64_t sum = 0;
    for (const auto& condition : priorityConditions) {
      if (condition) sum += condition->GetPriority(agent, context);
    }
    if (sum > scratch.currentHighestPriority) {
      scratch.highPriorityAgents.clear();
      scratch.highPriorityAgents.push_back(agent);
      scratch.currentHighestPriority = sum;
    } else if (sum == scratch.currentHighestPriority) {
      scratch.highPriorityAgents.push_back(agent);
    }
  }
  // A single winner skips the rule, as a lone survivor does in GetAgent.
  if (scratch.highPriorityAgents.size() == 1) return scratch.highPriorityAgents.front();
  // Empty only when every sum was negative: the bar starts at 0.
  const std::vector<AgentEntity*>& pool =
      scratch.highPriorityAgents.empty() ? scratch.remainedAgents : scratch.highPriorityAgents;
  // When every sum was negative the rule sees all remaining agents, and -5 counts no better than
  // -50.
  return selector->GetAgent(pool, context);
}

bool ExcludedSpecificAgentAgentSelectorCondition::CheckIsOk(AgentEntity* agent, const InvokeContext&) {
  return excludedAgent == 0 || excludedAgent != agent->entityId();
}

bool ExcludedAgentAgentSelectorCondition::CheckIsOk(AgentEntity* agent, const InvokeContext& context) {
  // When the selector finds no agent, the comparison with a real candidate holds and everyone is
  // kept.
  return excludedagent.GetAgent(context) != agent;
}

bool ExcludedAgentWithStateAgentSelectorCondition::CheckIsOk(AgentEntity* agent, const InvokeContext&) {
  return !agent->CheackFlagState(agentState);
}

bool IncludeAgentWithStateAgentSelectorCondition::CheckIsOk(AgentEntity* agent, const InvokeContext&) {
  return agent->CheackFlagState(agentState);
}

bool ExcludedAgentWithElementAgentSelectorCondition::CheckIsOk(AgentEntity* agent, const InvokeContext&) {
  return element == ElementAttribute::None || agent->GetElementAttribute() != element;
}

std::int32_t HpPercentPriorityCondition::GetPriority(AgentEntity* agent, const InvokeContext&) {
  // With a priority of -10, an hp fraction of 0.9 scores -9 and one of 0.05 scores 0, which alone
  // reaches the bar in Choose.
  return fw::FloatUtil::TruncateToInt(HpPercent(*agent) * priority);
}

std::int32_t ArmCategoryAgentPriorityCondition::GetPriority(AgentEntity* agent, const InvokeContext&) {
  const ArmCategory category = agent->GetArmCategory();
  for (const Item& item : priorities) {
    if (item.armCategory == category) return item.priority;
  }
  return 0;
}

std::int32_t ChargingAgentPriorityCondition::GetPriority(AgentEntity*, const InvokeContext&) { return 0; }

AgentEntity* MaxOrMinDistanceAgentSelectorRule::GetAgent(const std::vector<AgentEntity*>& agents,
                                                         const InvokeContext& context) {
  platform::engine::Vector2 at;
  // Choose passes this null straight on, so a failed origin ends the whole selection with no
  // agent.
  if (!origin.GetPosition(context, at)) return nullptr;
  return max ? AgentUtil::GetFarest(at, agents) : AgentUtil::GetNearest(at, agents);
}

AgentEntity* MaxOrMinAtkPropertyAgentSelectorRule::GetAgent(const std::vector<AgentEntity*>& agents,
                                                            const InvokeContext&) {
  return PickBy(agents, max, [](const AgentEntity& a) {
    return a.fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f);
  });
}

AgentEntity* MaxOrMinPropertyAgentSelectorRule::GetAgent(const std::vector<AgentEntity*>& agents,
                                                         const InvokeContext&) {
  return PickBy(agents, max, [this](const AgentEntity& a) { return a.fightProperty().GetProperty(propertyType, 0.0f); });
}

AgentEntity* MaxOrMinHpAgentTargetSelectorRule::GetAgent(const std::vector<AgentEntity*>& agents,
                                                         const InvokeContext&) {
  return PickBy(agents, max, HpPercent);
}

AgentEntity* RandomAgentSelectorRule::GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext&) {
  // The world comes from the first agent, not from the context; an empty list gives none before
  // any draw.
  GameWorld* world = agents.empty() ? nullptr : agents.front()->world();
  if (world == nullptr) return nullptr;
  const std::int32_t index = world->GetRandom(0, static_cast<std::int32_t>(agents.size()));
  return agents[static_cast<std::size_t>(index)];
}

AgentEntity* SlefAgentSelectorRule::GetAgent(const std::vector<AgentEntity*>&, const InvokeContext& context) {
  // May therefore return an agent that the filter or the conditions had removed.
  return context.hostAgent();
}

}  // namespace GameLogic
