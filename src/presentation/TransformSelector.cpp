/*
 * Resolves an entity to the transform to attach to, going from the entity to its client, the
 * client's view node and then the bone's point on that node.
 */
#include "presentation/TransformSelector.h"

#include "battle/world/GameEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/RepresentWorld.h"

namespace view {

platform::engine::Transform* TransformSelector::GetTransform(const GameLogic::InvokeContext& context) const {
  return target ? GetTransform(target->GetEntity(context), hangUp) : nullptr;
}

platform::engine::Transform* TransformSelector::GetTransform(GameLogic::GameEntity* entity, CharacterBone bone) {
  if (entity == nullptr || entity->AsAgent() == nullptr) return nullptr;
  EntityClient* client = RepresentWorld::ClientOf(*entity);
  platform::engine::GameObject* node = client ? client->viewNode.Get() : nullptr;
  if (node == nullptr) return nullptr;
  // Without a character view the lookup of points is skipped, so that case and a node lacking a
  // HangUpSystem both end at the view node itself.
  HangUpSystem* points = client->charactorRepresent() ? node->GetComponent<HangUpSystem>() : nullptr;
  if (points == nullptr) return &node->transform();
  platform::engine::Transform* point = points->GetTransform(bone);
  return point ? point : &node->transform();
}

}  // namespace view
