/*
 * Moves a crowd in two passes over one agent list. Step clears the last step's records and lets
 * its callback issue the mechanics moves and note the free walkers; only then does it steer those
 * walkers one by one. Steering bends a walker's step by a direction summed over its cached
 * neighbours, and a cursor shared across ticks decides whose cache is rebuilt. The full and the
 * rostered entry differ only in how they find the agents to handle. A cached list lives until its
 * agent's destroy event, which the ability joins when it first makes the list.
 */
#include "battle/actions/EntityGroupMovmentSceneAbility.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/AgentLanes.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatLanes.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

namespace {

float Length(float2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A zero vector comes back as exactly zero instead of dividing by zero; Steer's IsZero test relies
// on that exactness to see that no direction came out.
float2 Unit(float2 v) {
  const float length = Length(v);
  return length > 0.0f ? float2{v.x / length, v.y / length} : float2{};
}

bool IsZero(float2 v) { return v.x == 0.0f && v.y == 0.0f; }

float ControlRadius(AgentEntity* agent) {
  EntityMovementControl* control = agent->movementControl();
  return control ? control->radius : 0.0f;
}

// Joining and leaving both build their delegate here, so that both name the same object and
// method.
fw::Delegate<void(GameEntity*)> DestroyHandler(EntityGroupMovmentSceneAbility* ability) {
  return {ability, &EntityGroupMovmentSceneAbility::Agent_DestroyEvent};
}

}  // namespace

// `host` must not be null. An agent without state on either side has no camp to compare and so is
// no neighbour. The tests for identity, disposal, death and disappearance are made here alone; the
// lane filter in UpdateNeighbours covers only state and camp.
AgentEntity* EntityGroupMovmentSceneAbility::NeighbourOf(GameEntity* entity, const AgentEntity* host) {
  AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
  if (!agent || agent == host) return nullptr;
  const GameEntityState* state = agent->entityState();
  const GameEntityState* hostState = host->entityState();
  if (!state || !hostState || state->camp != hostState->camp) return nullptr;
  if (!agent->gameObject() || agent->gameObject()->IsDestroyed() || agent->isDestried()) return nullptr;
  if (agent->IsDead() || agent->CheackFlagState(AgentFlagState::Disappeared)) return nullptr;
  return agent;
}

// Without a world every step returns before it touches an agent.
void EntityGroupMovmentSceneAbility::Awake() { m_world = GetComponent<GameWorld>(); }

void EntityGroupMovmentSceneAbility::OnDestroy() {
  // The handlers hold a bare pointer to this ability, so they must leave every agent still alive
  // before it goes; agents already gone resolve to null and are passed over.
  for (const auto& [id, agent] : m_subscribed) {
    if (AgentEntity* alive = agent.Get()) alive->DestroyEvent.Remove(DestroyHandler(this));
  }
  m_subscribed.clear();
  GameSceneAbility::OnDestroy();
}

void EntityGroupMovmentSceneAbility::OnUpdate() {
  if (!m_world || !m_world->agentManager()) return;
  // A copy: the shared list is refilled by the next agent query anywhere.
  const std::vector<AgentEntity*>& all = m_world->agentManager()->GetAllAgentsList();
  // Assigning keeps the vector's capacity, so a tick allocates only when the crowd outgrows it.
  m_agents.assign(all.begin(), all.end());
  OnUpdate(m_agents);
}

template <class Apply>
void EntityGroupMovmentSceneAbility::Step(const std::vector<AgentEntity*>& agents, Apply&& apply) {
  // Cleared before the early return, so that a step without a world reports no moved agents rather
  // than the last step's.
  m_moved.clear();
  if (!m_world || !m_world->agentManager()) return;
  if (m_freeMoveTargetPositions.size() > 0) m_freeMoveTargetPositions.Clear();
  m_freeWalkers.clear();
  apply();
  const auto n = static_cast<std::int32_t>(agents.size());
  // The cursor counts places in the agent list, so it restarts when it has passed the end or the
  // list has shrunk: at 9 with 8 agents left it goes back to 0.
  if (updateAvoidIndex >= n) updateAvoidIndex = 0;
  std::int32_t refreshed = 0;
  for (const FreeWalker& walker : m_freeWalkers) Steer(walker, refreshed);
}

void EntityGroupMovmentSceneAbility::OnUpdate(const std::vector<AgentEntity*>& agents) {
  Step(agents, [&] { ApplyMechanicsAndRecordSteps(agents); });
}

// The rostered agents are met in list order, as the full walk meets them:
// an agent's turn reads and moves only itself, and making a control for
// another (which comes first here) moves no one and sets no flag.
void EntityGroupMovmentSceneAbility::OnUpdateRostered(const std::vector<AgentEntity*>& agents, bool sameList) {
  Step(agents, [&] {
    // Must come before CollectRostered, which asks agents for their controls and counts on none
    // being made then.
    AttachMissingControls(agents, sameList);
    CollectRostered(agents);
    for (const std::int32_t index : m_rostered) {
      AgentEntity* agent = agents[static_cast<std::size_t>(index)];
      ApplyMechanicsAndRecordStep(agent, agent->movementControl(), index);
    }
  });
}

void EntityGroupMovmentSceneAbility::AttachMissingControls(const std::vector<AgentEntity*>& agents, bool sameList) {
  // The walk can be skipped only when all three hold: same list, every agent had a control at the
  // last walk, and no control has ended since. An agent that yielded none keeps m_allControlled
  // false, so the next step asks again.
  if (sameList && m_allControlled && m_endedControlsSeen == EntityMovementControl::endedControls()) return;
  bool all = true;
  // The &= does not short-circuit: asking is what makes the control, so every agent must be asked
  // even after one has returned null.
  for (AgentEntity* agent : agents) all &= agent->movementControl() != nullptr;
  m_allControlled = all;
  m_endedControlsSeen = EntityMovementControl::endedControls();
}

// Also prunes the shared roster in place: flagged controls slide down over those that lost their
// flag, so [A set, B unset, C set] becomes [A, C]. `kept` never passes the read position, so
// nothing unread is overwritten. Nothing called in the loop may add to the roster, since that
// could invalidate the iteration.
void EntityGroupMovmentSceneAbility::CollectRostered(const std::vector<AgentEntity*>& agents) {
  m_rostered.clear();
  std::vector<EntityMovementControl*>& roster = EntityMovementControl::crowdRoster();
  std::size_t kept = 0;
  for (EntityMovementControl* c : roster) {
    if (!c->hasCrowdFlag()) {
      c->LeftCrowdRoster();
      continue;
    }
    roster[kept++] = c;
    GameEntity* host = c->hostEntity();
    AgentEntity* agent = host ? host->AsAgent() : nullptr;
    if (!agent) continue;
    const std::uint32_t id = agent->entityId();
    // Needs `agents` ascending by id. The search gives the first id not below the key, so among 3,
    // 7, 9 a search for 8 lands on 9; the pointer comparison below then rejects an agent that is
    // not listed.
    const auto at = std::lower_bound(agents.begin(), agents.end(), id,
                                     [](const AgentEntity* listed, std::uint32_t key) { return listed->entityId() < key; });
    // Every listed agent has its control by now, so asking makes none.
    if (at == agents.end() || *at != agent || agent->movementControl() != c) continue;
    m_rostered.push_back(static_cast<std::int32_t>(at - agents.begin()));
  }
  roster.resize(kept);
  // The roster has its own order; list order is needed by the refresh cursor and by the order
  // promised for movedInStep().
  std::sort(m_rostered.begin(), m_rostered.end());
}

// Only free walkers are steered, so they are noted here with what steering
// reads of them; nothing between here and their steering changes an agent's
// control or step (moving an agent runs no authored code).
void EntityGroupMovmentSceneAbility::ApplyMechanicsAndRecordSteps(const std::vector<AgentEntity*>& agents) {
  // Read once: moving an agent changes no agent list.
  AgentEntity* const* const list = agents.data();
  const std::size_t count = agents.size();
  for (std::size_t index = 0; index < count; ++index) {
    AgentEntity* agent = list[index];
    EntityMovementControl* c = agent->movementControl();
    if (c) ApplyMechanicsAndRecordStep(agent, c, static_cast<std::int32_t>(index));
  }
}

void EntityGroupMovmentSceneAbility::ApplyMechanicsAndRecordStep(AgentEntity* agent, EntityMovementControl* c,
                                                                 std::int32_t index) {
  // Mechanics win over free movement: an agent with both flags gets only the displacement and
  // records no free step.
  if (c->isMechanicsMoving) {
    // The velocity is added without a time factor, so it is a displacement per tick.
    const float2 target = agent->position() + c->mechanicsVelocity;
    c->MoveToPosition(gameScene ? gameScene->FixPositionInScene(target, 0.0f) : target);
    m_moved.push_back(index);
  } else if (c->isFreeMoving) {
    // The step is kept twice: by id for GetMovingAvoidEntityDirection, and in the walker so that
    // Steer needs no lookup.
    m_freeMoveTargetPositions.Insert(agent->entityId(), c->freeMoveVelocity);
    m_freeWalkers.push_back({index, agent, c, c->freeMoveVelocity});
  }
  // Written only when set, so that a standing agent's control stays clean.
  if (c->isIdleSeparating) c->isIdleSeparating = false;
}

void EntityGroupMovmentSceneAbility::Steer(const FreeWalker& walker, std::int32_t& refreshed) {
  AgentEntity* agent = walker.agent;
  EntityMovementControl* c = walker.control;
  const float d = c->freeMoveDistance;
  // Rejects zero, negative and NaN distances before the division by d below; such a walker stays
  // put and is not listed as moved.
  if (!(d > 0.0f)) return;
  float2 v = walker.step;
  // Without a separation weight the step is taken as it is, and no neighbour list is made or
  // refreshed.
  if (c->sepWeight > 0.0f) {
    // With walkers at places 0, 3 and 7 and the cursor at 0, all three refresh and the cursor ends
    // at 3; next tick 0 is passed over while 3 and 7 refresh again. A walker passed over uses its
    // cached list, and one without any still gets it through AvoidDirection, outside this count.
    if (refreshed < kMaxRefreshPerTick && walker.index >= updateAvoidIndex) {
      const auto cached = m_neighbours.find(agent->entityId());
      if (cached != m_neighbours.end()) {
        UpdateNeighbours(agent, cached->second);
      } else {
        AddNeighbours(agent);
      }
      // One per refresh, not to the index refreshed: skipped agents between
      // the cursor and the refreshed ones are met again next tick.
      ++updateAvoidIndex;
      ++refreshed;
    }
    const float2 dir = AvoidDirection(agent, agent->position() + v, walker.step);
    if (!IsZero(dir)) {
      // When avoidance opposes the step, the result is a quarter of d along `dir` plus three
      // quarters of the step, so the walker slows instead of turning back: d = 2, step (2, 0) and
      // dir (-1, 0) give (1, 0).
      if (dir.x * v.x + dir.y * v.y < 0.0f) {
        v = (dir + float2{v.x * 3.0f / d, v.y * 3.0f / d}) * 0.25f * d;
      } else {
        // Otherwise the weighted push only turns the step and its length returns to d: d = 1, step
        // (1, 0), dir (0, 1) and weight 1 give about (0.71, 0.71).
        v = fw::FloatUtil::Normalize(v + dir * (d * c->sepWeight), 6) * d;
      }
    }
  }
  c->MoveToPosition(agent->position() + v);
  m_moved.push_back(walker.index);
}

EntityGroupMovmentSceneAbility::Neighbours& EntityGroupMovmentSceneAbility::GetNeighbours(AgentEntity* agent) {
  const auto cached = m_neighbours.find(agent->entityId());
  return cached != m_neighbours.end() ? cached->second : AddNeighbours(agent);
}

// Calling it again for an agent refills its list but does not join the event twice. The returned
// reference survives insertions for other agents, as unordered_map guarantees, but not the erasure
// of this entry.
EntityGroupMovmentSceneAbility::Neighbours& EntityGroupMovmentSceneAbility::AddNeighbours(AgentEntity* agent) {
  Neighbours& list = m_neighbours[agent->entityId()];
  UpdateNeighbours(agent, list);
  const bool joined = std::any_of(m_subscribed.begin(), m_subscribed.end(),
                                  [&](const auto& entry) { return entry.first == agent->entityId(); });
  if (!joined) {
    agent->DestroyEvent.Add(DestroyHandler(this));
    m_subscribed.emplace_back(agent->entityId(), agent);
  }
  return list;
}

void EntityGroupMovmentSceneAbility::UpdateNeighbours(AgentEntity* agent, Neighbours& list) {
  // Emptied first, so that each early return below leaves an empty list rather than a stale one.
  list.clear();
  GameWorld* world = agent->world();
  PhysicalWorld* physics = world ? world->physicalWorld() : nullptr;
  if (!physics) return;
  const ConfigManager* configs = world->configs();
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  // The agent's own radius widens the range: 2 with radius 0.5 searches a circle of 2.5.
  const float range = (common ? common->neighbourRange : 0.0f) + agent->radius;
  const Region around{agent->position(), fw::rotation2(), Shape{Shape::ShapeType::Circle, {range, 0.0f}, 0.0f}};
  // Only agents of the host's camp can be neighbours: the walk reads the
  // leaves of that camp alone, which are the area query's in its order, so
  // that in a melee the other camp's agents are not even looked at. The
  // neighbour test, which only reads and calls nothing out, goes before the
  // costlier shape test.
  const GameEntityState* hostState = agent->entityState();
  if (!hostState) return;
  const std::int32_t camp = hostState->GetCamp();
  const PhysicalWorld::RegionQuery region(around);
  physics->ReadQueryAgents(
      region.box(),
      [camp](const AgentLanes& lanes) {
        // One bit per lane: camps {1, 2, 1, 0} against camp 1 give 0b0101, less the lanes without
        // state.
        return lanes.withState & fw::LaneBits(lanes.camps == fw::LaneMask{camp, camp, camp, camp});
      },
      [&](GameEntity* const(&entities)[4], physics::Fixture* const(&fixtures)[4], unsigned lanes) {
        // Takes the lowest set bit and clears it, so 0b0101 visits lane 0, then lane 2.
        for (; lanes != 0; lanes &= lanes - 1) {
          const auto lane = static_cast<unsigned>(std::countr_zero(lanes));
          AgentEntity* neighbour = NeighbourOf(entities[lane], agent);
          if (neighbour && region.Touches(*fixtures[lane])) list.push_back(neighbour);
        }
      });
}

void EntityGroupMovmentSceneAbility::Agent_DestroyEvent(GameEntity* entity) {
  if (!entity) return;
  const std::uint32_t id = entity->entityId();
  // Both records go together, so that a later AddNeighbours for this id would join anew. Other
  // agents' lists may still refer to the entity; the force loops skip it there.
  m_neighbours.erase(id);
  std::erase_if(m_subscribed, [&](const auto& entry) { return entry.first == id; });
}

float2 EntityGroupMovmentSceneAbility::GetMovingAvoidEntityDirection(AgentEntity* entity, float2 prePosition) {
  // The mover's own step, not the neighbour's, shifts every neighbour.
  const float2* ownStep = m_freeMoveTargetPositions.Find(entity->entityId());
  return AvoidDirection(entity, prePosition, ownStep ? *ownStep : float2{});
}

float2 EntityGroupMovmentSceneAbility::AvoidDirection(AgentEntity* entity, float2 prePosition, float2 shift) {
  const Neighbours& neighbours = GetNeighbours(entity);
  if (neighbours.empty()) return {};
  const float r = ControlRadius(entity);
  // Points back along the step, for a neighbour at exactly zero distance, where the offset has no
  // direction.
  const float2 back = Unit(entity->position() - prePosition);
  float2 force;
  for (const auto& ref : neighbours) {
    AgentEntity* neighbour = ref.Get();
    if (!neighbour || neighbour->isDestried()) continue;
    const float R = r + ControlRadius(neighbour);
    if (R <= 0.0f) continue;
    // Steer passes a target that already includes the step and the same step as shift, so the two
    // cancel and the offset is the present one between the agents.
    const float2 off = prePosition - (neighbour->position() + shift);
    const float dist = Length(off);
    if (dist == 0.0f) {
      force += back * R;
    } else {
      // Falls off smoothly with distance and stays finite near zero: R = 1 gives 0.25 at distance
      // 1 and 0.0625 at 3.
      const float weight = R / ((R + dist) * (R + dist));
      force += float2{off.x / dist, off.y / dist} * weight;
    }
  }
  return Unit(force);
}

// Unlike the moving case, only overlapping neighbours push, and much harder when close: R / dist²
// with R = 1 gives 4 at 0.5 and 16 at 0.25. The final Unit keeps just the direction, so these
// sizes only weigh neighbours against each other.
float2 EntityGroupMovmentSceneAbility::GetIdleAvoidEntityForce(AgentEntity* entity) {
  const Neighbours& neighbours = GetNeighbours(entity);
  if (neighbours.empty()) return {};
  GameWorld* world = entity->world();
  float2 force;
  for (const auto& ref : neighbours) {
    AgentEntity* neighbour = ref.Get();
    if (!neighbour || neighbour->isDestried()) continue;
    const float2 away = entity->position() - neighbour->position();
    const float dist = Length(away);
    if (dist <= 0.0f) {
      // One draw for each coincident neighbour, used on both axes; adding or skipping a draw
      // shifts all later results of the world's generator.
      const float u = world ? world->GetRandom() * 0.01f : 0.0f;
      force += float2{u, u};
      continue;
    }
    const float R = ControlRadius(entity) + ControlRadius(neighbour);
    if (R <= 0.0f) {
      if (dist <= 0.01f) force += Unit(away) * 0.01f;
    } else if (dist < R) {
      const float2 unit = Unit(away);
      force += float2{unit.x * R / (dist * dist), unit.y * R / (dist * dist)};
    }
  }
  return Unit(force);
}

float2 EntityGroupMovmentSceneAbility::GetAvoidSceneBoundaryForce(AgentEntity* entity) {
  const GameScene* scene = GameScene::activedScene;
  if (!scene || !scene->sceneConfig) return {};
  const float2 half = scene->sceneConfig->size * 0.5f;
  const float r = ControlRadius(entity);
  const float2 p = entity->position();
  // With bound 10 and r 1, a place of 9.5 overshoots by 0.5 and yields -0.5. If the agent is wider
  // than the scene both edges apply and sum to -2 * at, a push toward the centre.
  const auto axis = [r](float at, float bound) {
    float force = 0.0f;
    if (at + r > bound) force = -(at + r - bound);
    if (at - r < -bound) force += -bound - (at - r);
    return force;
  };
  return {axis(p.x, half.x), axis(p.y, half.y)};
}

}  // namespace GameLogic
