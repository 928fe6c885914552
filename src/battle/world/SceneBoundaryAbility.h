// Applies the four side rules of the scene's configuration to the agents once
// per tick: a side touched runs its hit actions, an air wall puts the agent
// back against it, a cliff crossed makes the agent fall (unless a motion is
// carrying it), a side crossed runs its over actions. The level owns the
// ability through its scene object and calls it after the crowd step; it keeps
// only a scratch copy of the agent list, valid during one check. Main thread only.
#pragma once

#include <vector>

#include "battle/world/GameLevel.h"

namespace GameLogic {

class AgentEntity;

class SceneBoundaryAbility : public GameSceneAbility {
 public:
  // Over a copy of the live agents taken first, since side actions may refill
  // the agent manager's shared list. Nothing without a scene configuration or
  // an active world.
  void HandleEntityOutOfSceneBoundry();
  // Over a copy of `agents`, this tick's live agents in entity order.
  void HandleEntityOutOfSceneBoundry(const std::vector<AgentEntity*>& agents);
  // The fall: death, a short knock-down, a throw outward along `direction`,
  // and the agent gone 0.5 s later. Nothing for the dead or disappeared.
  static void OverCliff(AgentEntity* agent, float2 direction);

 private:
  std::vector<AgentEntity*> m_agents;
};

}  // namespace GameLogic
