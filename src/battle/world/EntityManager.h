// The world's registry of entities: hands out ids (from 1, never reused within a
// world), makes entities on scene objects of their own under the world's object,
// runs the two per-tick passes and removes entities whose destruction was asked
// for at the end of the late pass. Entities made during a tick are found by id at
// once and join the update list at the end of that tick.
// An entity that ends (disposed directly, or its object destroyed by the engine)
// leaves every list and the index at once; while a pass walks the list its slot
// is blanked and the list is closed up when the walk ends, so no walk reaches an
// entity after its end. The engine frees the entity's object at the end of the
// frame. Two special update layers let the entities placed in the active one act
// alone. Main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameManager.h"
#include "framework/events/Delegate.h"
#include "framework/math/rotation2.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

class EntityManager : public GameManager {
 public:
  struct SpecialUpdateLayer {
    // Users of the layer; it is in use while this is at least 1.
    std::int32_t count = 0;
    std::vector<GameEntity*> gameEntities;

    bool Contains(const GameEntity* e) const;
    void Add(GameEntity* e);
    void Remove(const GameEntity* e);
    void AddCount() { ++count; }
    // Taking the last user away empties the layer.
    void ReduceCount();
    void Clear();
  };

  explicit EntityManager(GameWorld& world);

  // Joins the entities made while the level was being set up.
  void Start() override { ApplyAddEntity(); }
  void DisposeManager() override;

  std::uint32_t GetEntityId() { return ++entityIdIndex; }

  // A new entity of class T (GameEntity or derived) on an object named `name`
  // followed by its id (the id alone for an empty name). Null, with an error
  // entry, once this manager's world is disposed.
  template <class T = GameEntity>
  T* CreateEntity(const std::string& name = {});
  template <class T = GameEntity>
  T* CreateEntity(float2 position, rotation2 rotation, std::int32_t camp);

  // The live or pending entity with that id, or null.
  // Gives the entity its view component when its world has presentation.
  static void CreateEntityClient(GameEntity& entity);
  GameEntity* GetEntity(std::uint32_t entityId) const;
  bool TryGetEntity(std::uint32_t entityId, GameEntity*& entity) const {
    entity = GetEntity(entityId);
    return entity != nullptr;
  }
  std::size_t EntityCount() const { return entities.size(); }
  // The live entities in joining order. Read outside a pass; inside one, a slot
  // of an entity that ended during the walk is null.
  const std::vector<GameEntity*>& Entites() const { return entities; }

  // Layers are numbered 1 and 2; other numbers are ignored.
  void AddSpecialUpdateLayer(std::int32_t layer);
  void RemoveSpecialUpdateLayer(std::int32_t layer);
  void AddSpecialUpdateEntity(GameEntity* gameEntity, std::int32_t layer);
  // The first layer holding the entity, or 0.
  std::int32_t GetSpecialUpdateLayer(const GameEntity* gameEntity) const;
  const SpecialUpdateLayer& specialUpdateLayer(std::int32_t layer) const { return m_specialUpdateLayers[layer - 1]; }

  void Update();
  void LateUpdate();

  // The listed entities whose transform mark is set, in the order of the
  // entity list; valid until the next call or the next change of a mark.
  const std::vector<GameEntity*>& TransformDirtyEntities();

  // Runs when an entity is removed at the end of a tick; not during teardown.
  fw::MulticastDelegate<void(GameEntity*)>& DestroyEnityEvent() { return *m_destroyEnityEvent; }

 private:
  friend class GameEntity;
  bool CanCreate(const std::string& name) const;
  platform::engine::GameObject* MakeEntityObject(const std::string& name, std::uint32_t id);
  void Register(GameEntity& entity);
  // Takes an ended entity out of every list, the index and the layers.
  void Unlink(GameEntity& entity);
  void CloseUp();
  // The entity's update pass, a quiet one told and counted without a call.
  void UpdateEntity(GameEntity& entity);
  void ApplyAddEntity();
  void RealDestroyEntity(GameEntity& entity);
  void NoteTransformDirty(GameEntity& entity) { m_transformDirty.push_back(&entity); }
  // An entity's object is there and not destroyed, as the update pass asks.
  static bool ObjectLive(const GameEntity& entity);

  std::uint32_t entityIdIndex = 0;
  std::unique_ptr<fw::MulticastDelegate<void(GameEntity*)>> m_destroyEnityEvent;
  std::vector<GameEntity*> entities;
  std::unordered_map<std::uint32_t, GameEntity*> m_entities;
  std::vector<GameEntity*> m_toDestroyEntities;
  std::vector<GameEntity*> m_toAddEntities;
  // Every entity of this manager with a set transform mark, some more than
  // once and some whose mark was cleared since: kept from the first setting of
  // a mark to the next list asked, and left at once by an ending entity.
  std::vector<GameEntity*> m_transformDirty;
  std::vector<GameEntity*> m_transformDirtyListed;
  SpecialUpdateLayer m_specialUpdateLayers[2];
  // Sorted ids of the entities that may act this tick; empty when all may.
  std::vector<std::uint32_t> tempOnlyUpdateEntities;
  // Components epochs (none: kNoEpoch) at which the listed entities were all
  // seen by a walk during which the epoch stood still: every one of them with
  // its object live in the update pass, every one of them with its lists found
  // or seen standing in the late pass. Destruction and every change of an
  // object's components move the epoch, so while it stands there the objects
  // are still live and the lists change only by an entity's own stale mark.
  // An entity joining clears both.
  static constexpr std::uint64_t kNoEpoch = ~std::uint64_t{0};
  std::uint64_t m_liveEpoch = kNoEpoch;
  std::uint64_t m_listsEpoch = kNoEpoch;
  bool m_walking = false;
  bool m_hasBlanks = false;
  // Set when a listed entity asks for destruction: the end of the late pass
  // looks for such entities only then.
  bool m_destroyAsked = false;
};

template <class T>
T* EntityManager::CreateEntity(const std::string& name) {
  static_assert(std::is_base_of_v<GameEntity, T>);
  if (!CanCreate(name)) return nullptr;
  const std::uint32_t id = GetEntityId();
  platform::engine::GameObject* object = MakeEntityObject(name, id);
  T* entity = object->AddComponent<T>();
  entity->Init(id);
  Register(*entity);
  return entity;
}

template <class T>
T* EntityManager::CreateEntity(float2 position, rotation2 rotation, std::int32_t camp) {
  T* entity = CreateEntity<T>();
  if (entity == nullptr) return nullptr;
  entity->SetPosition(position);
  entity->SetRotation(rotation);
  if (GameEntityState* state = entity->entityState()) state->camp.SetUnlisted(camp);
  return entity;
}

}  // namespace GameLogic
