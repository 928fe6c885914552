/*
 * Wraps the configured selectors with what callers rely on: a choice of source, defaults on
 * failure and adjustment of the raw result. An entity comes from a context slot or else from the
 * selector. A position is scattered and then fitted into the scene; a direction gets a fallback
 * heading, a random turn and unit length, in that order. Random draws come from the world's shared
 * generator, so adding, dropping or reordering one changes the draws that follow.
 */
#include "battle/actions/Selectors.h"

#include <cmath>

#include "battle/actions/ActionContextData.h"
#include "battle/agents/AgentEntity.h"
#include "battle/effects/EffectHandle.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"

namespace GameLogic {

using platform::engine::Vector2;

namespace selector_detail {
// Treats a destroyed entity as absent, so callers need a single null test.
GameEntity* Alive(GameEntity* entity) { return entity && !entity->isDestried() ? entity : nullptr; }
}  // namespace selector_detail

using selector_detail::Alive;

namespace {
constexpr float kRegionDebugSeconds = 2.5f;
}

// The release target, current target and parent pass through Alive, while the host, derivative and
// buff host are returned as the context or effect gives them. A caller of those three cannot take
// a non-null result as proof of a living entity.
GameEntity* EntitySelector::GetEntityWithContextType(EntityContextType type, const InvokeContext& context) {
  switch (type) {
    case EntityContextType::Host:
      return context.hostEntity();
    case EntityContextType::Target: {
      const auto* release = context.FindData<ReleaseAbilityContext>();
      return release ? Alive(release->target.Get()) : nullptr;
    }
    case EntityContextType::CurrentTarget:
      return Alive(context.currentTarget());
    case EntityContextType::Parent: {
      AgentEntity* host = context.hostAgent();
      return host ? Alive(host->parent.Get()) : nullptr;
    }
    case EntityContextType::CurrentDerivative:
      return context.currentDerivative();
    case EntityContextType::BuffHost: {
      const EffectHandle* effect = context.currentEffect().get();
      return effect ? effect->hostEntity() : nullptr;
    }
    case EntityContextType::None:
      break;
  }
  return nullptr;
}

GameEntity* EntitySelector::GetEntity(const InvokeContext& context) const {
  // A context type wins over the selector, which is consulted only for None, even when the typed
  // lookup finds nothing.
  if (type != EntityContextType::None) return GetEntityWithContextType(type, context);
  return selector ? selector->GetEntity(context) : nullptr;
}

std::uint32_t EntitySelector::GetEntityId(const InvokeContext& context) const {
  GameEntity* entity = GetEntity(context);
  // Id 0 stands for no entity.
  return entity ? entity->entityId() : 0u;
}

AgentEntity* AgentSelector::GetAgent(const InvokeContext& context) const {
  GameEntity* entity = GetEntity(context);
  return entity ? entity->AsAgent() : nullptr;
}

bool PositionSelector::GetPosition(const InvokeContext& context, Vector2& position) const {
  position = Vector2();
  if (!selector || !selector->GetPosition(context, position)) {
    // Reset again because a selector may have written to the output before failing.
    position = Vector2();
    return false;
  }
  GameWorld* world = context.world();
  AgentEntity* host = context.hostAgent();
  // The scatter follows the host's facing; without a host it has no direction
  // to take, so it neither moves the point nor draws.
  if (randomRange > 0.0f && world && host) {
    // The angle is drawn before the length, and swapping them would give each the other's draw.
    // With randomDegree 30 and randomRange 2, the point moves up to 2 units within 30 degrees
    // either side of the host's forward.
    const float degree = world->GetRandom(-randomDegree, randomDegree);
    const float length = world->GetRandom(0.0f, randomRange);
    position += fw::CoordinateSystem2D::rotate(degree, host->forward()) * length;
  }
  // Comes after the scatter, which could otherwise carry a fitted point back out of the scene.
  if (fixInScene && GameScene::activedScene) {
    position = GameScene::activedScene->FixPositionInScene(position, 0.5f);
  }
  return true;
}

Vector2 PositionSelector::GetPosition(const InvokeContext& context, const Vector2& defultValue) const {
  Vector2 position;
  // The caller's default is returned as given, with neither scatter nor scene fitting applied.
  return GetPosition(context, position) ? position : defultValue;
}

bool DirectionSelector::GetDirection(const InvokeContext& context, Vector2& direction) const {
  direction = Vector2();
  if (!selector || !selector->GetDirection(context, direction)) {
    direction = Vector2(1.0f, 0.0f);
    return false;
  }
  // A selector that succeeds with an exact zero means no direction of its own, so the host's
  // facing is used.
  if (direction.x == 0.0f && direction.y == 0.0f) {
    GameEntity* host = context.hostEntity();
    if (host == nullptr) {
      // This failure leaves (0, 0), whereas a failed selector leaves (1, 0); callers that ignore
      // the result see the difference.
      direction = Vector2();
      return false;
    }
    direction = fw::CoordinateSystem2D::ToDirection(host->rotation());
  }
  GameWorld* world = context.world();
  if ((randomOffset.x != 0.0f || randomOffset.y != 0.0f) && world) {
    // The two components are the bounds of the turn, not a vector: (-10, 10) turns by up to 10
    // either way. With both zero nothing is drawn.
    const float angle = world->GetRandom(randomOffset.x, randomOffset.y);
    direction = fw::CoordinateSystem2D::rotate(angle, direction);
  }
  // Guards the division below against a zero length. Normalising turns (3, 4), of length 5, into
  // (0.6, 0.8).
  if (direction.x == 0.0f && direction.y == 0.0f) direction = Vector2(1.0f, 0.0f);
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  direction = direction * (1.0f / length);
  return true;
}

bool DirectionSelector::GetRotation(const InvokeContext& context, fw::rotation2& rotation) const {
  Vector2 direction;
  if (GetDirection(context, direction)) {
    rotation = fw::CoordinateSystem2D::ToRotation(direction);
    return true;
  }
  // A rotation is written on every path. False marks the derivative's rotation standing in; true
  // covers both a resolved direction and the identity used when there is no derivative.
  if (GameEntity* derivative = context.currentDerivative()) {
    rotation = derivative->rotation();
    return false;
  }
  rotation = fw::rotation2::Identity;
  return true;
}

fw::rotation2 DirectionSelector::GetRotation(const InvokeContext& context) const {
  fw::rotation2 rotation;
  GetRotation(context, rotation);
  return rotation;
}

bool RegionSelector::GetRegion(const InvokeContext& context, Region& region) const {
  if (!selector || !selector->GetRegion(context, region)) {
    // Discards anything a failing selector wrote, so callers get the zero region.
    region = selector_detail::ZeroRegion();
    return false;
  }
  // Drawn after the failure return, so only resolved regions appear.
  if (debug) GameScene::DrawRegion(region, "RegionDebug", platform::engine::Color::green(), kRegionDebugSeconds);
  return true;
}

}  // namespace GameLogic
