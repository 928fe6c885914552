/*
 * Reaches an entity's view through its world, testing noRepresent before the view is asked for.
 */
#include "battle/world/EntityClient.h"

#include "battle/world/GameWorld.h"

namespace GameLogic {

RepresentWorld* EntityClient::ViewOf(GameEntity* entity) {
  GameWorld* world = entity ? entity->world() : nullptr;
  if (world == nullptr || world->noRepresent()) return nullptr;
  RepresentWorld* view = world->view();
  return view && view->HasEntityView(*entity) ? view : nullptr;
}

}  // namespace GameLogic
