// The battle's side of an entity's view: the one call through which the battle
// asks the presentation to show a created entity. With no presentation
// registered (headless battles, tests) it does nothing. Main thread only.
#pragma once

#include "battle/world/EntityObjectConfig.h"
#include "battle/world/RepresentWorld.h"

namespace GameLogic {

class EntityClient {
 public:
  // Nothing without an entity or without a valid look in the recipe.
  static void MakeEntityRepresent(GameEntity* entity, const EntityObjectConfig& config) {
    if (entity == nullptr || !config.representAsset.IsValid()) return;
    if (RepresentWorld* view = RepresentWorld::Instance()) view->MakeEntityRepresent(*entity, config);
  }
  // The presentation when the entity has a shown view node in a world with
  // presentation; null otherwise, and the caller's view step is skipped.
  static RepresentWorld* ViewOf(GameEntity* entity);
};

}  // namespace GameLogic
