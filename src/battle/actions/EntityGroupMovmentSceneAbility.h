// The crowd movement of a battle: once per tick, called from the level's
// update, it applies each agent's mechanics displacement (kept inside the
// scene) and each free walker's step, steering free walkers away from the
// same-camp agents around them. It caches each steering agent's neighbours
// (weak references, in the overlap query's order), refreshing at most five
// lists per tick round-robin, and drops a list when its agent is disposed.
// The maps are only looked up by id, never walked, so their order reaches
// nothing. A scene ability on the world's scene object; its subscriptions to
// agents' destroy events end when it goes. Main thread only, inside the tick.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/world/GameSceneAbility.h"
#include "battle/world/PhysicalWorld.h"
#include "framework/detail/FlatIndex.h"
#include "platform/engine/Object.h"

namespace GameLogic {

class AgentEntity;
class EntityMovementControl;
class GameWorld;

class EntityGroupMovmentSceneAbility : public GameSceneAbility {
 public:
  using Neighbours = std::vector<platform::engine::ObjectRef<AgentEntity>>;

  // Refreshes at most this many neighbour lists per tick.
  static constexpr std::int32_t kMaxRefreshPerTick = 5;

  // Over the live agents.
  void OnUpdate();
  // Over `agents`, the live agents of this tick in entity order, which nothing
  // changes during the step.
  void OnUpdate(const std::vector<AgentEntity*>& agents);
  // The level's step: as OnUpdate(agents), for `agents` in entity order
  // (which ascends by id), but reading only the agents whose control is on
  // the movement controls' crowd roster, the others having nothing to do.
  // `sameList`: the list is the one of this step's last call, unchanged since.
  void OnUpdateRostered(const std::vector<AgentEntity*>& agents, bool sameList);
  // The cached list, made on first use.
  Neighbours& GetNeighbours(AgentEntity* agent);
  Neighbours& AddNeighbours(AgentEntity* agent);
  void UpdateNeighbours(AgentEntity* agent, Neighbours& list);
  void Agent_DestroyEvent(GameEntity* entity);
  // The unit direction away from the neighbours for an agent about to move
  // to `prePosition`, or (0, 0).
  float2 GetMovingAvoidEntityDirection(AgentEntity* entity, float2 prePosition);
  // Separation of a standing agent; draws from the world's generator.
  float2 GetIdleAvoidEntityForce(AgentEntity* entity);
  // Push back from the scene's edges, taken around the origin; not normalised.
  float2 GetAvoidSceneBoundaryForce(AgentEntity* entity);

  std::int32_t updateAvoidIndex = 0;
  // The places in the last step's agent list of the agents it moved, those
  // moved by their mechanics in list order first, then the free walkers in
  // list order; valid until the next step.
  const std::vector<std::int32_t>& movedInStep() const { return m_moved; }
  // Whether the agent has a neighbour list; for tests and debugging.
  bool HasNeighbours(std::uint32_t entityId) const { return m_neighbours.count(entityId) != 0; }

 protected:
  // Finds the world whose scene object holds the ability.
  void Awake() override;
  void OnDestroy() override;

 private:
  // An agent of this tick that walks freely: its place in the tick's agent
  // list (which the refresh cursor counts in), its control and its step.
  struct FreeWalker {
    std::int32_t index = 0;
    AgentEntity* agent = nullptr;
    EntityMovementControl* control = nullptr;
    float2 step;
  };

  // The agent `entity` is when it counts as a neighbour of `host`: live,
  // present and of the same camp, not the host itself; else null.
  static AgentEntity* NeighbourOf(GameEntity* entity, const AgentEntity* host);
  // The step over `agents` around its record of the agents' moves, which
  // apply() makes: the free walkers it notes are steered after.
  template <class Apply>
  void Step(const std::vector<AgentEntity*>& agents, Apply&& apply);
  void ApplyMechanicsAndRecordSteps(const std::vector<AgentEntity*>& agents);
  void ApplyMechanicsAndRecordStep(AgentEntity* agent, EntityMovementControl* c, std::int32_t index);
  // The step makes a control for every listed agent that has none; while the
  // list stands and no control ends, every agent keeps the one it got.
  void AttachMissingControls(const std::vector<AgentEntity*>& agents, bool sameList);
  // The places in `agents` of the rostered agents with a flag set, ascending.
  void CollectRostered(const std::vector<AgentEntity*>& agents);
  void Steer(const FreeWalker& walker, std::int32_t& refreshed);
  // Out of line: its neighbour loop is the step's hottest, and inlined into
  // the level's update it loses its registers to the caller's state.
  [[gnu::noinline]] float2 AvoidDirection(AgentEntity* entity, float2 prePosition, float2 shift);

  // The world on the same scene object, which outlives the ability; null on another object.
  GameWorld* m_world = nullptr;
  std::unordered_map<std::uint32_t, Neighbours> m_neighbours;
  // This tick's free steps by agent id, for the direction asked from outside a
  // tick; a flat table that allocates only when it grows.
  fw::detail::FlatIndex<std::uint32_t, float2> m_freeMoveTargetPositions{64};
  // The agents whose destroy event this ability joined, in joining order.
  std::vector<std::pair<std::uint32_t, platform::engine::ObjectRef<AgentEntity>>> m_subscribed;
  // The agent list of a step asked for without one, copied from the shared
  // one, and the step's free walkers in list order.
  std::vector<AgentEntity*> m_agents;
  std::vector<FreeWalker> m_freeWalkers;
  std::vector<std::int32_t> m_moved;
  std::vector<std::int32_t> m_rostered;
  bool m_allControlled = false;
  std::uint64_t m_endedControlsSeen = 0;
};

}  // namespace GameLogic
