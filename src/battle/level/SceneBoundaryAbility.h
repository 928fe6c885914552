// Applies the four side rules of the scene's configuration to the agents once
// per tick: a side touched runs its hit actions, an air wall puts the agent
// back against it, a cliff crossed makes the agent fall (unless a motion is
// carrying it), a side crossed runs its over actions. The level owns the
// ability through its scene object and calls it after the crowd step; it keeps
// only a scratch copy of the agent list, valid during one check. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "battle/level/GameLevel.h"
#include "framework/math/FloatLanes.h"

namespace GameLogic {

class AgentEntity;

class SceneBoundaryAbility : public GameSceneAbility {
 public:
  // The four side tests of one agent at once, as the check asks them of
  // every agent: lane k holds one of x < left + r, y < down + r,
  // x > right - r and y > top - r, the last two negated on both sides
  // (-x < r - right), which is exact: negation is, and a sum and a difference
  // round alike under it. NaN touches nothing, as in the plain tests.
  class SideTest {
   public:
    using Lanes = fw::FloatLanes;

    // The scene's edges, each moved in by the agent's radius in the tests.
    SideTest(float left, float down, float right, float top)
        : m_edges{left, down, -right, -top},
          m_left(fw::BroadcastLane(left)),
          m_down(fw::BroadcastLane(down)),
          m_right(fw::BroadcastLane(right)),
          m_top(fw::BroadcastLane(top)) {}
    bool TouchesAny(float2 at, float r) const {
      const Lanes coordinates = Lanes{at.x, at.y, at.x, at.y} * Lanes{1.0f, 1.0f, -1.0f, -1.0f};
      const auto touching = reinterpret_cast<Halves>(coordinates < m_edges + r);
      return (touching[0] | touching[1]) != 0;
    }
    // The plain tests of four agents at once, agent k in lane k of each
    // argument: bit k of the answer is set when agent k touches a side. The
    // level asks this of every agent each tick; a lane per agent makes each
    // instruction serve four of them.
    unsigned TouchingOfFour(Lanes x, Lanes y, Lanes r) const {
      return fw::LaneBits((x < m_left + r) | (y < m_down + r) | (x > m_right - r) | (y > m_top - r));
    }

   private:
    using Halves = long long __attribute__((vector_size(16)));
    Lanes m_edges;
    // Each edge in every lane, for the four-agent form.
    Lanes m_left, m_down, m_right, m_top;
  };

  // Over a copy of the live agents taken first, since side actions may refill
  // the agent manager's shared list. Nothing without a scene configuration or
  // an active world.
  void HandleEntityOutOfSceneBoundry();
  // Over a copy of `agents`, this tick's live agents in entity order.
  void HandleEntityOutOfSceneBoundry(const std::vector<AgentEntity*>& agents);
  // The test the check makes of each agent, for the scene as it is now; none
  // when the check would do nothing (no scene configuration or active world).
  std::optional<SideTest> Sides() const;
  // The fall: death, a short knock-down, a throw outward along `direction`,
  // and the agent gone 0.5 s later. Nothing for the dead or disappeared.
  static void OverCliff(AgentEntity* agent, float2 direction);

 private:
  struct Edges;
  std::optional<Edges> SceneEdges() const;

  std::vector<AgentEntity*> m_agents;
};

}  // namespace GameLogic
