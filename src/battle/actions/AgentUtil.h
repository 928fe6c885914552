// Nearest and farthest agent of a list, by squared distance on the logic plane.
// Static operations over a list the caller owns; each walks it once in order
// and keeps the earlier agent of a tie. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/EngineMath.h"

namespace GameLogic {

class AgentEntity;

class AgentUtil {
 public:
  // Never `host` itself; none when the list holds nothing else.
  static AgentEntity* GetNearest(const AgentEntity* host, const std::vector<AgentEntity*>& agents);
  static AgentEntity* GetNearest(platform::engine::Vector2 postion, const std::vector<AgentEntity*>& agents);
  static AgentEntity* GetFarest(platform::engine::Vector2 postion, const std::vector<AgentEntity*>& agents);
  static float DistanceSq(platform::engine::Vector2 a, platform::engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
  }
};

}  // namespace GameLogic
