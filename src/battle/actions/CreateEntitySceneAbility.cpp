/*
 * Creates a plain entity in the scene for the running action, ties it to the host and starts its
 * lifetime. The context's derivative is set and the view made before the configs' OnInit runs, so
 * a config already finds both the new entity in the context and its view, if it has one.
 */
#include "battle/actions/CreateEntitySceneAbility.h"

#include "battle/context/InvokeContext.h"
#include "battle/world/EntityClient.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

GameEntity* CreateEntitySceneAbility::CreateEntityInScene(float2 position, rotation2 rotation,
                                                          const EntityObjectConfig& objectConfig, float duration,
                                                          InvokeContext& context) {
  EntityManager* entities = gameWorld ? gameWorld->entityManager() : nullptr;
  if (entities == nullptr) return nullptr;
  GameEntity* host = context.hostEntity();
  const GameEntityState* hostState = host ? host->entityState() : nullptr;
  // Without a host, or with a host that has no state, the entity gets camp -1.
  const std::int32_t camp = hostState ? hostState->camp : -1;
  GameEntity* entity = entities->CreateEntity<GameEntity>(position, rotation, camp);
  if (entity == nullptr) return nullptr;
  entity->entityTag = objectConfig.tag;
  context.SetCurrentDerivative(entity);
  if (host) {
    const std::int32_t layer = entities->GetSpecialUpdateLayer(host);
    if (layer > 0) entities->AddSpecialUpdateEntity(entity, layer);
  }
  CreateEntityInSceneClient(entity, objectConfig);
  for (const auto& config : objectConfig.configs) {
    if (config) config->OnInit(entity, context);
  }
  // A duration of 0 or less sets no timed removal. The task holds an ObjectRef, so an entity
  // destroyed earlier is skipped when the delay ends.
  if (duration > 0.0f && entity->timer()) {
    platform::engine::ObjectRef<GameEntity> made = entity;
    entity->timer()->AddDelayAction(duration, 0.0f, [made] {
      if (GameEntity* e = made.Get()) e->Destroy();
    });
  }
  return entity;
}

void CreateEntitySceneAbility::CreateEntityInSceneClient(GameEntity* entity, const EntityObjectConfig& objectConfig) {
  if (gameWorld == nullptr || gameWorld->noRepresent()) return;
  EntityClient::MakeEntityRepresent(entity, objectConfig);
}

}  // namespace GameLogic
