// The leaf walk behind RegionUtil::OverlapAgents, for a caller that names its
// visitor's type: the visitor's tests then compile into the walk instead of
// being called through IAgentVisitor for every leaf. Include it only where
// such a walk is made; main thread only, inside a world tick.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>

#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

namespace detail {
// The walks' own tests of an agent, after the camp, in their order.
inline bool AdmitsAgent(AgentEntity& agent, const physics::Fixture& fixture, const AgentTargetFilter* fileter,
                        const InvokeContext& invokeContext, const InvokeContext::Acting& acting,
                        const PhysicalWorld::RegionQuery& query) {
  if (agent.IsDestroyed() || !agent.gameObject() || agent.gameObject()->IsDestroyed()) return false;
  if (fileter && !fileter->FilterAgent(&agent, invokeContext, acting.entity, acting.hostAgent)) return false;
  return query.Touches(fixture);
}
}  // namespace detail

template <class Visitor>
void RegionUtil::VisitOverlappingAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                                        const InvokeContext& invokeContext, Visitor& visitor) {
  GameWorld* world = invokeContext.world();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  if (physical == nullptr) return;
  const PhysicalWorld::RegionQuery query(getRegion);
  // Nothing below calls out until an agent is reported, and the tests only
  // read: the acting entity stands for the whole walk, and the tests may be
  // asked in any order (every object they read outlives the tick). The camp
  // goes first, four leaves at a time (in a crowd, half are of the wrong
  // camp), then those the visitor turns away by their place four at a time;
  // neither reaches the tests below, of which the exact overlap test, which
  // costs most, comes last.
  const InvokeContext::Acting acting = invokeContext.acting();
  const AgentTargetFilter::CampTest camp = fileter ? fileter->CampTestFor(invokeContext.lockHostileCamp, acting.entity)
                                                   : AgentTargetFilter().CampTestFor(-1, nullptr);
  const auto unwanted = [&visitor](GameEntity* const(&entities)[4], unsigned lanes) {
    return RegionUtil::UnwantedLanesOf(visitor, entities, lanes);
  };
  const auto passing = [&camp](const AgentLanes& lanes) { return camp.PassingLanes(lanes); };
  physical->VisitQueryAgents(query.box(), passing, unwanted, [&](GameEntity& entity, const physics::Fixture& fixture) {
    AgentEntity* agent = entity.AsAgent();
    if (!visitor.Wants(agent)) return true;
    if (!detail::AdmitsAgent(*agent, fixture, fileter, invokeContext, acting, query)) return true;
    return visitor.Visit(agent);
  });
}

template <class Rank>
bool RegionUtil::FindLeastRankedOverlappingAgent(const Region& getRegion, const AgentTargetFilter* fileter,
                                                 const InvokeContext& invokeContext, const Rank& rank,
                                                 AgentEntity*& found) {
  found = nullptr;
  // A filter's own items may run authored conditions (a readiness check,
  // a chance): asking them of one candidate instead of each the walk asks
  // would change what they do, so only the walk may ask them.
  if (fileter != nullptr && !fileter->filters.empty()) return false;
  GameWorld* world = invokeContext.world();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  if (physical == nullptr) return true;
  const PhysicalWorld::RegionQuery query(getRegion);
  const InvokeContext::Acting acting = invokeContext.acting();
  const AgentTargetFilter::CampTest camp = fileter ? fileter->CampTestFor(invokeContext.lockHostileCamp, acting.entity)
                                                   : AgentTargetFilter().CampTestFor(-1, nullptr);
  LeastRanked least;
  const physics::Fixture* leastFixture = nullptr;
  physical->ReadQueryAgents(
      query.box(), [&camp](const AgentLanes& lanes) { return camp.PassingLanes(lanes); },
      [&](GameEntity* const(&entities)[4], physics::Fixture* const(&fixtures)[4], unsigned lanes) {
        const int taken = least.Offer(entities, lanes, rank(entities, lanes));
        if (taken >= 0) leastFixture = fixtures[taken];
      });
  // A NaN rank never replaces the best and, first, is never replaced: only
  // the walk's order can say what it keeps.
  if (!least.ordered) return false;
  if (least.entity == nullptr) return true;
  // Nothing is asked that calls out, so the tests stand whatever their order:
  // when the least passes them it is the walk's. Else the walk decides, the
  // exact overlap mostly failing for every candidate then.
  AgentEntity* candidate = least.entity->AsAgent();
  if (!detail::AdmitsAgent(*candidate, *leastFixture, fileter, invokeContext, acting, query)) return false;
  found = candidate;
  return true;
}

template <class Visitor>
unsigned RegionUtil::UnwantedLanesOf(const Visitor& visitor, GameEntity* const (&entities)[4], unsigned lanes) {
  if constexpr (requires { visitor.UnwantedLanes(entities, lanes); }) {
    return visitor.UnwantedLanes(entities, lanes);
  } else {
    return 0u;
  }
}

}  // namespace GameLogic
