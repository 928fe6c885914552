#include "battle/world/EntityClient.h"

#include "battle/world/GameWorld.h"

namespace GameLogic {

RepresentWorld* EntityClient::ViewOf(GameEntity* entity) {
  GameWorld* world = GameWorld::activedWorld();
  if (entity == nullptr || world == nullptr || world->noRepresent()) return nullptr;
  RepresentWorld* view = RepresentWorld::Instance();
  return view && view->HasEntityView(*entity) ? view : nullptr;
}

}  // namespace GameLogic
