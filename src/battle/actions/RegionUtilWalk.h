// The leaf walk behind RegionUtil::OverlapAgents, for a caller that names its
// visitor's type: the visitor's tests then compile into the walk instead of
// being called through IAgentVisitor for every leaf. Include it only where
// such a walk is made; main thread only, inside a world tick.
#pragma once

#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/InvokeContext.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

template <class Visitor>
void RegionUtil::VisitOverlappingAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                                        const InvokeContext& invokeContext, Visitor& visitor) {
  GameWorld* world = GameWorld::activedWorld();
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
    if (agent->IsDestroyed() || !agent->gameObject() || agent->gameObject()->IsDestroyed()) return true;
    if (fileter && !fileter->FilterAgent(agent, invokeContext, acting.entity, acting.hostAgent)) return true;
    if (!query.Touches(fixture)) return true;
    return visitor.Visit(agent);
  });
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
