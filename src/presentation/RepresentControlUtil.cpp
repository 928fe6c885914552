/*
 * Resolves each entity to the position node of its view and gives both transforms to a
 * LineConnector added to the line's object. The entity overload checks its inputs and then uses
 * the transform overload, which does the work.
 */
#include "presentation/RepresentControlUtil.h"

#include "battle/world/GameEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "presentation/EntityClient.h"
#include "presentation/LineConnector.h"

namespace view {

using platform::engine::GameObject;

namespace {

// Null if any link is absent: entity, object, EntityClient or node.
GameObject* PositionNodeOf(GameLogic::GameEntity* entity) {
  GameObject* object = entity ? entity->gameObject() : nullptr;
  EntityClient* client = object ? object->GetComponent<EntityClient>() : nullptr;
  return client ? client->viewPositionNode.Get() : nullptr;
}

}  // namespace

void RepresentControlUtil::ConnectObjects(GameObject* lineObject, GameLogic::GameEntity* entity1,
                                          GameLogic::GameEntity* entity2) {
  GameObject* node1 = PositionNodeOf(entity1);
  GameObject* node2 = PositionNodeOf(entity2);
  if (node1 == nullptr || node2 == nullptr || lineObject == nullptr) return;
  // Checked here because the transform overload adds its connector without looking for a renderer.
  if (lineObject->GetComponent<platform::engine::LineRenderer>() == nullptr) return;
  ConnectObjects(lineObject, &node1->transform(), &node2->transform());
}

void RepresentControlUtil::ConnectObjects(GameObject* lineObject, platform::engine::Transform* transform1,
                                          platform::engine::Transform* transform2) {
  if (lineObject == nullptr) return;
  auto* connector = lineObject->AddComponent<LineConnector>();
  if (connector == nullptr) return;
  // Makes the connector responsible for the line's end, so callers keep nothing to release.
  connector->autoDestroy = true;
  connector->line = lineObject->GetComponent<platform::engine::LineRenderer>();
  connector->AddTransform(transform1);
  connector->AddTransform(transform2);
}

}  // namespace view
