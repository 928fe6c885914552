#include "battle/effects/CampEffect.h"

#include <string>

#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic {

CampEffect::CampEffect(std::int32_t campId_) : campId(campId_) {
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr || world->entityManager() == nullptr) {
    GameDebug::ErrorLog("Add camp but GameWorld is nil");
    return;
  }
  GameEntity* entity = world->entityManager()->CreateEntity<GameEntity>("CampEntity");
  if (entity == nullptr) return;
  if (GameEntityState* state = entity->entityState()) state->camp = campId;
  m_campEntity = entity;
  m_invokeContext = InvokeContext(entity, "CampBehavior" + std::to_string(campId));
}

void CampEffect::AddGold(std::int32_t addition) {
  // Wraps as the authored gold always has, without the undefined overflow.
  currentGold = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentGold) + static_cast<std::uint32_t>(addition));
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr) return;
  world->worldEventManager().DispatchWorldEvent(GetGoldEvent{campId, addition, currentGold});
}

}  // namespace GameLogic
