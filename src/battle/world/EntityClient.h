// The battle's side of an entity's view: the calls through which the battle
// asks the presentation to show a created entity and to lift an entity's view.
// In the entity's world without presentation (headless battles, tests) they do
// nothing. Main thread only.
#pragma once

#include "battle/world/EntityObjectConfig.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"

namespace GameLogic {

class EntityClient {
 public:
  // Nothing without an entity or without a valid look in the recipe.
  static void MakeEntityRepresent(GameEntity* entity, const EntityObjectConfig& config) {
    if (entity == nullptr || entity->world() == nullptr || !config.representAsset.IsValid()) return;
    if (RepresentWorld* view = entity->world()->view()) view->MakeEntityRepresent(*entity, config);
  }
  // The presentation when the entity has a shown view node in a world with
  // presentation; null otherwise, and the caller's view step is skipped.
  static RepresentWorld* ViewOf(GameEntity* entity);
  static void MoveToHight(GameEntity* entity, float height, float duration) {
    GameWorld* world = entity ? entity->world() : nullptr;
    if (world == nullptr || world->noRepresent()) return;
    if (RepresentWorld* view = world->view()) view->MoveToHight(*entity, height, duration);
  }
};

}  // namespace GameLogic
