/*
 * Keeps a single marker in the scene by looking it up by name before making one, so repeated shots
 * move it.
 */
#include "battle/actions/ProjectileUtil.h"

#include "platform/engine/GameObject.h"

namespace GameLogic {

void ProjectileUtil::CreateShootPointView(float x, float y) {
  using platform::engine::GameObject;
  GameObject* marker = GameObject::Find(kShootPointName);
  if (marker == nullptr) {
    marker = GameObject::Create(kShootPointName);
    // Scaled only when made; later calls change just the position.
    marker->transform().localScale = {0.2f, 0.2f, 1.0f};
  }
  marker->transform().localPosition = {x, y, -10.0f};
}

GameEntity* ProjectileUtil::CraeteTrackProjectile(platform::engine::Vector3, platform::engine::Vector2, GameEntity*) {
  return nullptr;
}

}  // namespace GameLogic
