// A battle entity: an engine component on a scene object of its own, made, run
// and disposed by the world's EntityManager. It holds the logic transform (a
// position rounded to 3 decimals, a facing rounded to 8), its id and tag, its own
// battle timer, a blackboard and a string-keyed user event dispatcher; all else
// it can do lives in its EntityBehavior components, run once per tick (ISelfUpdate)
// and in the late pass (ISelfLateUpdate), in attachment order.
// The entity owns its object, components, timer, blackboard and dispatcher.
// Others keep it by ObjectRef or by id: once disposed its object is destroyed and
// freed at the end of the frame, and ObjectRef reads null from the disposal on.
// Main thread only, inside the world tick.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/world/Blackboard.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/EventDispatcher.h"
#include "battle/world/GameDataValue.h"
#include "battle/world/GameEntityTag.h"
#include "battle/world/SelfUpdate.h"
#include "battle/world/Timer.h"
#include "framework/Delegate.h"
#include "framework/rotation2.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

class AgentEntity;
class AttackPropertyBehavior;
class CollisionBehavior;
class EffectManager;
class EntityManager;
class EntityMovementControl;
class GameEntityState;
using fw::rotation2;

class GameEntity : public platform::engine::Component {
 public:
  static constexpr std::uint32_t Empty = 0;

  GameEntity();
  ~GameEntity() override;

  void Init(std::uint32_t entityId) { m_entityId = entityId; }
  // This entity as an agent, or null: a cheap test for walks over every entity.
  AgentEntity* AsAgent() { return m_asAgent; }
  const AgentEntity* AsAgent() const { return m_asAgent; }

  std::uint32_t entityId() const { return m_entityId; }
  GameEntityTag entityTag = static_cast<GameEntityTag>(0);
  float radius = 0.0f;

  float2 position() const { return m_position; }
  rotation2 rotation() const { return m_rotation; }
  float angle() const { return m_angle; }
  float2 forward() const { return {m_rotation.c, m_rotation.s}; }
  bool limitiedRotaion() const { return m_limitiedRotaion; }
  // Null before creation without an active world and after disposal.
  Timer* timer() const { return m_timer ? &*m_timer : nullptr; }
  Blackboard<std::string>& blackboard() { return m_blackboard; }
  EventDispatcher<std::string>& userEvents() { return m_userEvents; }
  GameEntityState* entityState() const { return m_entityState; }
  bool toDestroy() const { return m_toDestroy; }
  bool isDestried() const { return m_isDestried; }
  bool stopedUpdate = false;
  bool transformDirty = false;
  // The attack properties a damaging created object carries for the agent that
  // made it; null for others. Owned by the entity.
  std::unique_ptr<AttackPropertyBehavior> attackProperty;
  // The cached collision component; null until one is attached.
  CollisionBehavior* collisionBehavior = nullptr;
  // The collision component, attached on first use.
  CollisionBehavior* GetCollisionBehavior();
  // The entity's effects, attached on first use; null once the entity is disposed.
  EffectManager* buffEffectManager();
  // The effect component when one is attached; removal and disposal use this,
  // so that they never attach one.
  EffectManager* FindEffectManager() const;
  // The motion component, attached on first use and cached; null once the
  // entity is disposed.
  EntityMovementControl* movementControl();
  // Called by the control when it ends, so that the cache never outlives it.
  void ForgetMovementControl(const EntityMovementControl* control) {
    if (m_movementControl == control) m_movementControl = nullptr;
  }
  // Called by the effect component when it ends, so that the cache never outlives it.
  void ForgetEffectManager(const EffectManager* manager) {
    if (m_effectManager == manager) m_effectManager = nullptr;
  }

  // Non-finite coordinates are ignored; a change below 1e-5 after rounding too.
  void SetPosition(float2 position);
  // A zero or non-finite rotation is ignored; a limited entity snaps to left or right.
  void SetRotation(rotation2 rotation);
  // A zero direction is ignored.
  void SetRotation(float2 direction);
  void SetLimitiedRotaion(bool limit);

  // Asks for destruction at the end of the current tick; the entity stays alive
  // and is still updated until then.
  void Destroy();
  // Disposes at once, once: DestroyEvent, user events cleared, every live
  // behaviour ended and then removed, the timer cleared, the object destroyed.
  void DisposeEntity();
  // Subscribers run, in subscription order, when the entity is disposed.
  fw::MulticastDelegate<void(GameEntity*)> DestroyEvent;

  // Extra per-tick updaters; the entity does not own them.
  void AddUserUpdater(ISelfUpdate* selfUpdate);
  void RemoveUserUpdater(ISelfUpdate* selfUpdate);

  // The two passes; the entity manager's business.
  void UpdateBehaviors();
  void LateUpdateBehaviors();

  // Inline: the target searches ask them of every candidate.
  float CenterDistance(const GameEntity* otherAgent) const {
    if (otherAgent == nullptr || otherAgent == this) return 0.0f;
    const float dx = m_position.x - otherAgent->m_position.x;
    const float dy = m_position.y - otherAgent->m_position.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  // Negative when the bodies overlap.
  float OutlineDistance(const GameEntity* otherAgent) const {
    if (otherAgent == nullptr || otherAgent == this) return 0.0f;
    return CenterDistance(otherAgent) - radius - otherAgent->radius;
  }

  template <class T>
  T* AddBehavior() {
    static_assert(std::is_base_of_v<EntityBehavior, T>);
    return gameObject() ? gameObject()->AddComponent<T>() : nullptr;
  }
  template <class T>
  T* AddBehavior(const IBehaviorConfig& config) {
    T* behavior = AddBehavior<T>();
    if (behavior) static_cast<IConfigableBehavior*>(behavior)->SetConfig(config);
    return behavior;
  }
  // The first component of type T; null for an ended one unless includeDestroied.
  template <class T>
  T* GetBehavior(bool includeDestroied = false) const {
    T* found = gameObject() ? gameObject()->GetComponent<T>() : nullptr;
    if (found && !includeDestroied && Ended(found)) return nullptr;
    return found;
  }
  // The behaviours of type T in attachment order, in one list shared by all
  // entities and overwritten by the next call: read it at once, keep nothing.
  template <class T>
  const std::vector<T*>& GetBehaviors(bool includeDestroied) const {
    static std::vector<T*> shared;
    GetBehaviors(shared, includeDestroied);
    return shared;
  }
  template <class T>
  void GetBehaviors(std::vector<T*>& components, bool includeDestroied) const {
    components.clear();
    if (!gameObject()) return;
    gameObject()->GetComponents(components);
    std::erase_if(components, [&](T* c) {
      return dynamic_cast<EntityBehavior*>(c) == nullptr || (!includeDestroied && Ended(c));
    });
  }
  // Ends and destroys every component of type T at once.
  template <class T>
  void RemoveBehavior() {
    std::vector<T*> found;
    GetBehaviors(found, true);
    for (T* behavior : found) static_cast<EntityBehavior*>(behavior)->DestroyBahevior();
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

  // Set by the agent once it is built; cleared when the entity part's own
  // destruction begins, where the agent is already gone.
  AgentEntity* m_asAgent = nullptr;

 private:
  friend class EntityManager;
  friend class EntityBehavior;
  template <class T>
  static bool Ended(T* component) {
    if constexpr (std::is_base_of_v<EntityBehavior, T>) {
      const EntityBehavior* behavior = component;
      return behavior->destroied();
    } else {
      const auto* behavior = dynamic_cast<const EntityBehavior*>(component);
      return behavior && behavior->destroied();
    }
  }

  std::uint32_t m_entityId = Empty;
  bool m_limitiedRotaion = false;
  float m_angle = 0.0f;
  // In the entity itself: every tick's update reads the timer's count.
  mutable std::optional<Timer> m_timer;
  bool m_toDestroy = false;
  bool m_isDestried = false;
  std::vector<ISelfUpdate*> m_userUpdaters;
  Blackboard<std::string> m_blackboard;
  EventDispatcher<std::string> m_userEvents;
  GameEntityState* m_entityState = nullptr;
  EntityMovementControl* m_movementControl = nullptr;
  // Cached: effects are looked up for every activation and removal.
  mutable EffectManager* m_effectManager = nullptr;
  float2 m_position;
  rotation2 m_rotation;
  // What the two passes call, found once per change of the object's components
  // (or of the user updaters) rather than every tick.
  struct UpdateEntry {
    ISelfUpdate* update;
    // The same object as a behaviour, for the ended test; null for others.
    EntityBehavior* behavior;
  };
  void RefreshPassLists() {
    if (PassListsChanged()) FindPassLists();
  }
  void FindPassLists();
  bool PassListsChanged() const {
    const platform::engine::GameObject* object = gameObject();
    return m_passListsStale || (object ? object->componentsVersion() : 0) != m_passListsVersion;
  }
  // A behaviour on the entity's object has ended: the lists leave it out from
  // the next pass on, and the pass in progress tests each entry from now on.
  void BehaviorEnded() { m_passListsStale = true; }
  // The object's live components first, then the user updaters.
  std::vector<UpdateEntry> m_updateBehaviors;
  std::size_t m_componentUpdaterCount = 0;
  std::vector<ISelfLateUpdate*> m_lateUpdateBehaviors;
  // The object's components version the lists were found at.
  std::uint64_t m_passListsVersion = 0;
  bool m_passListsStale = true;
  // The manager that lists the entity; told at once when the entity ends.
  EntityManager* m_manager = nullptr;
};

}  // namespace GameLogic
