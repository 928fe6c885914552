#include "battle/actions/RegionUtil.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/world/GameWorld.h"
#include "battle/effects/InvokeContext.h"
#include "physics/Body.h"
#include "physics/Fixture.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

using platform::engine::Mathf;
using platform::engine::Vector2;

namespace {
constexpr float kFullTurn = 6.2831855f;
}

Vector2 RegionUtil::GetRandomPositionInRegion(const Region& region) {
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr) return region.position;
  switch (region.shape.type) {
    case Shape::ShapeType::Circle:
    case Shape::ShapeType::Sector: {
      const float angle = world->GetRandom(0.0f, kFullTurn);
      const float r = world->GetRandom(0.0f, region.shape.size.x);
      return region.position + Vector2(r * Mathf::Sin(angle), r * Mathf::Cos(angle));
    }
    case Shape::ShapeType::Box: {
      const float dx = world->GetRandom(-region.shape.size.x, region.shape.size.x);
      const float dy = world->GetRandom(-region.shape.size.y, region.shape.size.y);
      return region.position + Vector2(dx, dy);
    }
  }
  return region.position;
}

void RegionUtil::OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                               const InvokeContext& invokeContext, std::vector<AgentEntity*>& targets) {
  AgentCollector collect(targets);
  OverlapAgents(getRegion, fileter, invokeContext, collect);
}

void RegionUtil::OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                               const InvokeContext& invokeContext, IAgentVisitor& visitor) {
  GameWorld* world = GameWorld::activedWorld();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  if (physical == nullptr) return;
  const PhysicalWorld::RegionQuery query(getRegion);
  // Nothing below calls out until an agent is reported, and the tests only
  // read: the acting entity stands for the whole walk, and the tests may be
  // asked in any order, the exact overlap test, which costs most, last.
  const InvokeContext::Acting acting = invokeContext.acting();
  const AgentTargetFilter::CampTest camp = fileter ? fileter->CampTestFor(invokeContext.lockHostileCamp, acting.entity)
                                                   : AgentTargetFilter().CampTestFor(-1, nullptr);
  physical->VisitQueryLeaves(query.box(), [&](physics::Fixture* fixture) {
    if (fixture->IsSensor()) return true;
    GameEntity* entity = fixture->GetBody()->GetUserData<GameEntity>();
    AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
    if (agent == nullptr || agent->IsDestroyed() || !agent->gameObject() || agent->gameObject()->IsDestroyed()) {
      return true;
    }
    // Half of a crowd is of the wrong camp: turned away before anything dearer.
    if (!camp.MayPass(*agent)) return true;
    if (!visitor.Wants(agent)) return true;
    if (fileter && !fileter->FilterAgent(agent, invokeContext, acting.entity, acting.hostAgent)) return true;
    if (!query.Touches(*fixture)) return true;
    return visitor.Visit(agent);
  });
}

}  // namespace GameLogic
