/*
 * Resolves an invocation's context into the raw entities, points, directions, regions and shapes
 * that configured selectors ask for. The selectors nest: a region asks its position and direction,
 * and those may ask an entity in turn, with one context passed down unchanged. A failure is a
 * false result with a default already written, or a null entity, and it travels up through each
 * caller. Directions leave here unnormalised and may be zero; DirectionSelector settles both. Some
 * selectors draw from the world's generator, so the order in which nested ones are evaluated is
 * part of the result.
 */
#include "battle/actions/SelectorMembers.h"

#include "battle/actions/ActionContextData.h"
#include "battle/actions/AgentUtil.h"
#include "battle/actions/LocationUtil.h"
#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

using platform::engine::Vector2;
using selector_detail::ZeroRegion;

namespace {

// The forward of `entity` turned by `degree`.
Vector2 Forward(const GameEntity& entity, float degree) {
  return fw::CoordinateSystem2D::rotate(degree, entity.forward());
}

// Writes the default and yields false in one expression, so a failing branch cannot return without
// setting its output.
bool Fail(Vector2& out, Vector2 value) {
  out = value;
  return false;
}

// A release direction too close to zero to have a heading faces +x.
Vector2 ReleaseDirection(Vector2 direction) {
  // The region built from the release argument converts this result straight to a rotation,
  // without DirectionSelector's zero handling, so the substitution has to happen here.
  return fw::FloatUtil::Equal(direction, Vector2()) ? Vector2(1.0f, 0.0f) : direction;
}

}  // namespace

GameEntity* VariableEntitySelector::GetEntity(const InvokeContext& context) {
  const GameDataValue value = context.GetValue(variable);
  // The null test comes before the value is read as an entity. The entity is passed on as stored,
  // with no check here that it is still alive.
  return value.IsNull() ? nullptr : value.GetEntity();
}

GameEntity* TargetSelectorEntitySelector::GetEntity(const InvokeContext& context) {
  // An unset asset is logged as an error, whereas a selector that finds nobody returns its result
  // silently.
  if (!targetSelector) {
    GameDebug::ErrorLog("TargetSelectorEntitySelector SingleAgentSelector is nil");
    return nullptr;
  }
  return targetSelector->GetAgent(context);
}

bool VariablePositionSelector::GetPosition(const InvokeContext& context, Vector2& position) {
  const GameDataValue value = context.GetValue(variable);
  if (value.IsNull()) return Fail(position, Vector2());
  // The member is read with no check of the value's type, so the variable has to hold a vector.
  position = value.value.floa2Value;
  return true;
}

bool EntityPositionSelector::GetPosition(const InvokeContext& context, Vector2& position) {
  GameEntity* entity = target.GetEntity(context);
  if (entity == nullptr) return Fail(position, Vector2());
  position = entity->position();
  // The offset runs along the turned forward, so a negative one lands behind it. At (3, 1) facing
  // (1, 0) with degree 0, an offset of 2 gives (5, 1). With offset 0 the degree has no effect.
  if (offset != 0.0f) position += Forward(*entity, degree) * offset;
  return true;
}

bool ScenePositionSelector::GetPosition(const InvokeContext&, Vector2& position) {
  position = GameScene::activedScene ? GameScene::activedScene->GetSceneCenter() : Vector2();
  return true;
}

bool FormationPositionSelector::GetPosition(const InvokeContext& context, Vector2& position) {
  GameEntity* host = context.hostEntity();
  const GameEntityState* state = host ? host->entityState() : nullptr;
  const std::int32_t camp = state ? state->GetCamp() : 0;
  // Two independent flips decide the sign of x, while y is kept. For offset.x = 5, camp 0 gets -5
  // for its own side and 5 with `enemy` set; any other camp gets 5 and -5. A host without an
  // entity state counts as camp 0.
  float x = enemy ? offset.x : -offset.x;
  if (camp != 0) x = -x;
  position = Vector2(x, offset.y);
  return true;
}

bool RandomInReginPositionSelector::GetPosition(const InvokeContext& context, Vector2& position) {
  Region area;
  if (!region.GetRegion(context, area)) return Fail(position, Vector2());
  // Reached only with a resolved region, so a failed one costs no point draw. A missing world
  // still succeeds, giving the region's own position.
  position = RegionUtil::GetRandomPositionInRegion(area, context.world());
  return true;
}

bool ReleaseAbilityArgPositionSelector::GetPosition(const InvokeContext& context, Vector2& position) {
  ReleaseAbilityContext release;
  if (!context.GetData(release)) return Fail(position, Vector2());
  position = release.arg.position;
  return true;
}

bool LeftRightDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  // The fixed sides return before the generator is touched, so only None advances it.
  switch (left) {
    case Direction::Right:
      direction = Vector2(1.0f, 0.0f);
      return true;
    case Direction::Left:
      direction = Vector2(-1.0f, 0.0f);
      return true;
    case Direction::None:
      break;
  }
  GameWorld* world = context.world();
  const float draw = world ? world->GetRandom() : 1.0f;
  direction = draw <= 0.5f ? Vector2(-1.0f, 0.0f) : Vector2(1.0f, 0.0f);
  return true;
}

bool VariableDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  const GameDataValue value = context.GetValue(variable);
  if (value.IsNull()) return Fail(direction, Vector2());
  // A stored (0, 0) still counts as success here; DirectionSelector then replaces it with the
  // host's facing.
  direction = value.value.floa2Value;
  return true;
}

bool HostForwardDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  GameEntity* host = context.hostEntity();
  if (host == nullptr) return Fail(direction, Vector2(1.0f, 0.0f));
  direction = Forward(*host, degree);
  return true;
}

bool DerivativeForwardDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  GameEntity* derivative = context.currentDerivative();
  if (derivative == nullptr) return Fail(direction, Vector2(1.0f, 0.0f));
  direction = Forward(*derivative, degree);
  return true;
}

bool TargetDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  GameEntity* entity = target.GetEntity(context);
  if (entity == nullptr) return Fail(direction, Vector2(1.0f, 0.0f));
  direction = Forward(*entity, degree);
  return true;
}

bool TwoPositionDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  Vector2 p1;
  Vector2 p2;
  // The second position is not evaluated when the first fails, so any scatter it would draw is
  // skipped too.
  if (!position1.GetPosition(context, p1) || !position2.GetPosition(context, p2)) {
    return Fail(direction, Vector2(1.0f, 0.0f));
  }
  GameEntity* host = context.hostEntity();
  // The difference keeps its length: (1, 2) to (4, 6) gives (3, 4), which DirectionSelector scales
  // to (0.6, 0.8). Equal points without a host leave a zero vector, which DirectionSelector
  // reports as a failure.
  direction = (p1 == p2 && host) ? host->forward() : p2 - p1;
  return true;
}

bool HostToTargetDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  AgentEntity* host = context.hostAgent();
  // The target is not asked for without a host agent, so its selector does not run in vain.
  GameEntity* entity = host ? target.GetEntity(context) : nullptr;
  if (entity == nullptr) return Fail(direction, Vector2(1.0f, 0.0f));
  Vector2 origin = host->position();
  // Moves the starting point, not the target. For a host at (0, 0) facing (1, 0), offset 1 and
  // degree 0, a target at (1, 3) gives (0, 3).
  if (offset != 0.0f) origin += Forward(*host, degree) * offset;
  direction = entity->position() - origin;
  return true;
}

bool ReleseArgDirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) {
  ReleaseAbilityContext release;
  if (!context.GetData(release)) return Fail(direction, Vector2(1.0f, 0.0f));
  direction = ReleaseDirection(release.arg.direction);
  return true;
}

bool SceneRegionSelector::GetRegion(const InvokeContext& context, Region& region) {
  // Cleared first, so a failed position leaves a zero region rather than the caller's old
  // contents.
  region = ZeroRegion();
  Vector2 at;
  if (!position.GetPosition(context, at)) return false;
  region.position = at;
  // Only the position can fail the region: this overload drops the direction's status and takes
  // whatever fallback rotation was written. It stays after the position because both may draw from
  // the generator.
  region.rotation = direction.GetRotation(context);
  region.shape = shapeSelector ? shapeSelector->GetShape(context) : shape;
  return true;
}

bool VariableRegionSelector::GetRegion(const InvokeContext& context, Region& region) {
  const GameDataValue value = context.GetValue(variable);
  const Region* stored = nullptr;
  // A value holding some other kind of object fails just as a null one does.
  if (value.IsNull() || !value.TryGetObject(stored)) {
    region = ZeroRegion();
    return false;
  }
  // Copied out, so the caller can change its region without touching the stored one.
  region = *stored;
  return true;
}

bool VariableConfigRegionSelector::GetRegion(const InvokeContext& context, Region& region) {
  VariableConfigContext configs;
  const auto asset = context.GetData(configs) ? configs.GetConfig<RegionConfigAsset>() : nullptr;
  if (!asset) {
    region = ZeroRegion();
    return false;
  }
  // The asset's region is resolved against the current context, so one asset can give different
  // regions, and its failure becomes this one's.
  return asset->region.GetRegion(context, region);
}

bool ReleseArgRegionSelector::GetRegion(const InvokeContext& context, Region& region) {
  ReleaseAbilityContext release;
  if (!context.GetData(release)) {
    region = ZeroRegion();
    return false;
  }
  region.position = release.arg.position;
  region.rotation = fw::CoordinateSystem2D::ToRotation(ReleaseDirection(release.arg.direction));
  region.shape = Shape{Shape::ShapeType::Circle, Vector2(release.arg.radis, 0.0f), 0.0f};
  return true;
}

bool MaxOverlapRegionSelector::GetRegion(const InvokeContext& context, Region& region) {
  region = ZeroRegion();
  GameWorld* world = context.world();
  AgentManager* manager = world ? world->agentManager() : nullptr;
  // A missing filter fails the search here, unlike in RegionUtil::OverlapAgents, where it accepts
  // every agent.
  if (manager == nullptr || !agentFilter) return false;
  // A list of its own: the radius below may run a selector that nests another
  // search of this kind.
  std::vector<Vector2> positions;
  AgentEntity* host = context.hostAgent();
  const bool limited = maxDistance > 0.0f && host;
  {
    const std::vector<AgentEntity*>& agents = manager->GetAllAgentsList();
    // Lives only for this block, so the walk has ended before the radius is evaluated and possibly
    // starts another search.
    const AgentManager::TempAgentsWalk walk;
    for (AgentEntity* agent : agents) {
      if (!agentFilter->FilterAgent(agent, context)) continue;
      // Compares squares to avoid a root, and keeps the boundary: with maxDistance 5, an agent 3
      // across and 4 up gives 25 > 25, which is false, so it stays.
      if (limited && AgentUtil::DistanceSq(agent->position(), host->position()) > maxDistance * maxDistance) continue;
      positions.push_back(agent->position());
    }
  }
  if (positions.empty()) return false;
  const float r = radius.GetFloat(context);
  // A radius of zero or less fails with the region still zero, before the location search sees it.
  if (r <= 0.0f) return false;
  region.position = LocationUtil::GetMaxOverlapLocation(r, positions);
  region.rotation = fw::rotation2::Identity;
  region.shape = Shape{Shape::ShapeType::Circle, Vector2(r, 0.0f), 0.0f};
  return true;
}

Shape CircleShapeSelector::GetShape(const InvokeContext& context) {
  // The radius sits in the first size component, as in the other circles built here, and is
  // evaluated anew on each call.
  return Shape{Shape::ShapeType::Circle, Vector2(radius.GetFloat(context), 0.0f), 0.0f};
}

}  // namespace GameLogic
