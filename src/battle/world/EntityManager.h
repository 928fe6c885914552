// The world's registry of entities: hands out ids (never reused; the first is 1),
// makes entities on scene objects of their own under the world's object, runs the
// two per-tick passes and removes destroyed entities at the end of the late pass.
// Entities made during a tick are found by id at once but join the update list
// only at the end of that tick, so the list never changes while a pass walks it.
// An entity leaves the lists before it is disposed, so the pointers in them are
// always live. The special update layers and the destroy event come with the
// entity work that uses them. Main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/world/GameEntity.h"
#include "battle/world/GameManager.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

class EntityManager : public GameManager {
 public:
  explicit EntityManager(GameWorld& world) : GameManager(world) {}

  // Joins the entities made while the level was being set up.
  void Start() override { ApplyAddEntity(); }
  void DisposeManager() override;

  std::uint32_t GetEntityId() { return ++entityIdIndex; }

  // A new entity of class T (GameEntity or derived) on an object named `name`
  // followed by its id (the id alone for an empty name).
  template <class T = GameEntity>
  T* CreateEntity(const std::string& name);

  // The live or pending entity with that id, or null.
  GameEntity* GetEntity(std::uint32_t entityId) const;
  bool TryGetEntity(std::uint32_t entityId, GameEntity*& entity) const {
    entity = GetEntity(entityId);
    return entity != nullptr;
  }
  std::size_t EntityCount() const { return entities.size(); }
  const std::vector<GameEntity*>& Entites() const { return entities; }

  void Update();
  void LateUpdate();

 private:
  friend class GameEntity;
  // Drops an entity from every list without disposing it.
  void Forget(GameEntity& entity);
  platform::engine::GameObject* MakeEntityObject(const std::string& name, std::uint32_t id);
  void Register(GameEntity& entity);
  void ApplyAddEntity();
  void RealDestroyEntity(GameEntity& entity);

  std::uint32_t entityIdIndex = 0;
  std::vector<GameEntity*> entities;
  std::map<std::uint32_t, GameEntity*> m_entities;
  std::vector<GameEntity*> m_toDestroyEntities;
  std::vector<GameEntity*> m_toAddEntities;
};

template <class T>
T* EntityManager::CreateEntity(const std::string& name) {
  const std::uint32_t id = GetEntityId();
  platform::engine::GameObject* object = MakeEntityObject(name, id);
  T* entity = object->AddComponent<T>();
  entity->Init(id);
  Register(*entity);
  return entity;
}

}  // namespace GameLogic
