/*
 * Picks random points in a region from the world's own random source, and sends both forms of the
 * agent query through one shared walk.
 */
#include "battle/actions/RegionUtil.h"

#include "battle/actions/RegionUtilWalk.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

using platform::engine::Mathf;
using platform::engine::Vector2;

namespace {
constexpr float kFullTurn = 6.2831855f;
}

Vector2 RegionUtil::GetRandomPositionInRegion(const Region& region, GameWorld* world) {
  // Without a world there is no random source, so the region's centre is the answer.
  if (world == nullptr) return region.position;
  switch (region.shape.type) {
    case Shape::ShapeType::Circle:
    case Shape::ShapeType::Sector: {
      const float angle = world->GetRandom(0.0f, kFullTurn);
      // The radius is drawn evenly, so points crowd towards the centre: half of them fall within
      // half the radius, a quarter of the area.
      const float r = world->GetRandom(0.0f, region.shape.size.x);
      return region.position + Vector2(r * Mathf::Sin(angle), r * Mathf::Cos(angle));
    }
    case Shape::ShapeType::Box: {
      // Sizes are half extents: a size.x of 2 gives offsets from -2 to 2.
      const float dx = world->GetRandom(-region.shape.size.x, region.shape.size.x);
      const float dy = world->GetRandom(-region.shape.size.y, region.shape.size.y);
      return region.position + Vector2(dx, dy);
    }
  }
  return region.position;
}

void RegionUtil::OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                               const InvokeContext& invokeContext, std::vector<AgentEntity*>& targets) {
  // Wraps the list in a visitor, so both overloads find the same agents in the same order.
  AgentCollector collect(targets);
  OverlapAgents(getRegion, fileter, invokeContext, collect);
}

void RegionUtil::OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                               const InvokeContext& invokeContext, IAgentVisitor& visitor) {
  VisitOverlappingAgents(getRegion, fileter, invokeContext, visitor);
}

}  // namespace GameLogic
