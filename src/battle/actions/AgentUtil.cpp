/*
 * Each search walks the list while keeping a running best; both nearest overloads share one helper
 * and differ only in the agent it skips.
 */
#include "battle/actions/AgentUtil.h"

#include <limits>

#include "battle/agents/AgentEntity.h"

namespace GameLogic {

using platform::engine::Vector2;

namespace {

constexpr float kMaxFloat = std::numeric_limits<float>::max();

AgentEntity* Nearest(Vector2 point, const std::vector<AgentEntity*>& agents, const AgentEntity* skip) {
  AgentEntity* best = nullptr;
  float bestDistance = kMaxFloat;
  for (AgentEntity* agent : agents) {
    if (agent == nullptr || agent == skip) continue;
    const float d = AgentUtil::DistanceSq(agent->position(), point);
    // The strict comparison lets the first of equals win: squared distances 9, 4, 4 pick the
    // second agent. With no usable entry the result stays null.
    if (d < bestDistance) {
      best = agent;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

AgentEntity* AgentUtil::GetNearest(const AgentEntity* host, const std::vector<AgentEntity*>& agents) {
  return host ? Nearest(host->position(), agents, host) : nullptr;
}

AgentEntity* AgentUtil::GetNearest(Vector2 postion, const std::vector<AgentEntity*>& agents) {
  return Nearest(postion, agents, nullptr);
}

AgentEntity* AgentUtil::GetFarest(Vector2 postion, const std::vector<AgentEntity*>& agents) {
  AgentEntity* best = nullptr;
  // Starts below every squared distance, so an agent standing exactly on the point, at 0, can
  // still be picked.
  float bestDistance = -kMaxFloat;
  for (AgentEntity* agent : agents) {
    if (agent == nullptr) continue;
    const float d = DistanceSq(agent->position(), postion);
    if (d > bestDistance) {
      best = agent;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace GameLogic
