#include "battle/world/EntityManager.h"

#include <algorithm>
#include <exception>

#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic {

namespace {
std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}
}  // namespace

platform::engine::GameObject* EntityManager::MakeEntityObject(const std::string& name, std::uint32_t id) {
  auto* object = platform::engine::GameObject::Create(name + std::to_string(id));
  object->SetParent(gameWorld->gameObject());
  return object;
}

void EntityManager::Register(GameEntity& entity) {
  entity.m_manager = this;
  m_toAddEntities.push_back(&entity);
  m_entities[entity.entityId()] = &entity;
}

GameEntity* EntityManager::GetEntity(std::uint32_t entityId) const {
  GameEntity* found = nullptr;
  if (auto it = m_entities.find(entityId); it != m_entities.end()) {
    found = it->second;
  } else {
    for (GameEntity* e : m_toAddEntities) {
      if (e->entityId() == entityId) found = e;
    }
  }
  return found && !found->isDestried() ? found : nullptr;
}

void EntityManager::Update() {
  // By index against the live size: a disposal during the walk empties the list.
  for (std::size_t i = 0; i < entities.size(); ++i) {
    GameEntity* entity = entities[i];
    if (entity->isDestried()) continue;
    try {
      entity->UpdateBehaviors();
    } catch (...) {
      GameDebug::ErrorLog("EntityManager.Update Entities Error :{0}", FailureText(std::current_exception()));
    }
  }
}

void EntityManager::LateUpdate() {
  for (std::size_t i = 0; i < entities.size(); ++i) {
    GameEntity* entity = entities[i];
    if (entity->isDestried()) continue;
    try {
      entity->LateUpdateBehaviors();
    } catch (...) {
      GameDebug::ErrorLog("EntityManager.LateUpdate Error :{0}", FailureText(std::current_exception()));
    }
  }
  ApplyAddEntity();
  m_toDestroyEntities.clear();
  for (GameEntity* entity : entities) {
    if (entity->toDestroy()) m_toDestroyEntities.push_back(entity);
  }
  for (GameEntity* entity : m_toDestroyEntities) RealDestroyEntity(*entity);
  m_toDestroyEntities.clear();
}

void EntityManager::ApplyAddEntity() {
  entities.insert(entities.end(), m_toAddEntities.begin(), m_toAddEntities.end());
  m_toAddEntities.clear();
}

void EntityManager::RealDestroyEntity(GameEntity& entity) {
  if (entity.isDestried()) return;
  if (auto* log = LocalBattleLog::Instance()) log->PushLogFormat("PushLogFormat Entity.RealDestroyEntity {0}", entity.entityId());
  Forget(entity);
  entity.DisposeEntity();
}

void EntityManager::Forget(GameEntity& entity) {
  std::erase(entities, &entity);
  if (auto it = m_entities.find(entity.entityId()); it != m_entities.end() && it->second == &entity) m_entities.erase(it);
  std::erase(m_toAddEntities, &entity);
}

void EntityManager::DisposeManager() {
  for (GameEntity* entity : m_toAddEntities) entity->DisposeEntity();
  for (GameEntity* entity : entities) entity->DisposeEntity();
  m_toAddEntities.clear();
  entities.clear();
  m_entities.clear();
}

}  // namespace GameLogic
