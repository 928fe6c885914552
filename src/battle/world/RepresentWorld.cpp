#include "battle/world/RepresentWorld.h"

#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void RepresentWorld::SetInstance(RepresentWorld* world) {
  s_instance = world;
  GameWorld::FollowRegisteredServices();
  if (world == nullptr) return;
  // A timeline with nothing to play is not called while no view listens; a
  // view registered now steps every agent's player from the next pass on.
  GameWorld* active = GameWorld::activedWorld();
  EntityManager* entities = active ? active->entityManager() : nullptr;
  if (entities == nullptr) return;
  for (GameEntity* entity : entities->Entites()) {
    if (entity) entity->MarkPassWork(GameEntity::PassWork::Timeline);
  }
}

}  // namespace GameLogic
