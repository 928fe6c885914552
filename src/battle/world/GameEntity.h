// A battle entity: an engine component on a scene object of its own, made, run
// and disposed by the world's EntityManager. It holds the logic transform (a
// position rounded to 3 decimals, a facing rounded to 8), its id and tag, its own
// battle timer, a blackboard and a string-keyed user event dispatcher; all else
// it can do lives in its EntityBehavior components, run once per tick (ISelfUpdate)
// and in the late pass (ISelfLateUpdate), in attachment order.
// The entity owns its object, components, timer, blackboard and dispatcher.
// Others keep it by ObjectRef or by id: once disposed its object is destroyed and
// freed at the end of the frame, and ObjectRef reads null from the disposal on.
// The members that attach a component of a floor above (effects, motion) are
// defined beside that component. Main thread only, inside the world tick.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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
#include "battle/world/GameTime.h"
#include "battle/world/SelfUpdate.h"
#include "battle/world/Timer.h"
#include "framework/events/Delegate.h"
#include "framework/math/rotation2.h"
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
class GameWorld;
using fw::rotation2;

// Frees the attack snapshot an entity owns; defined beside the snapshot's type
// (agents/AttackProperty.cpp), which the entity's floor only names.
struct AttackPropertyDelete {
  AttackPropertyDelete() = default;
  AttackPropertyDelete(std::default_delete<AttackPropertyBehavior>) {}
  void operator()(AttackPropertyBehavior* snapshot) const;
};

// Aligned to a cache line, with the data that the passes and the target
// searches read of every entity declared first: a walk over many quiet
// entities then touches two lines of each, the hot fields in the second and
// the rest of the update's test, the timer's included, in the third; each
// pass's list fills two lines of its own further on, read only for an entity
// with something to call.
class alignas(64) GameEntity : public platform::engine::Component {
 private:
  // What a pass over each pass's lists may call, as the walks test it (see
  // MayCall): set with the lists, and everything until they are first found.
  // Declared first so that they fill the engine part's tail padding, on the
  // hot fields' line.
  std::uint8_t m_updateCalls = kUngatedCall;
  std::uint8_t m_lateCalls = kUngatedCall;

 protected:
  // Set by the agent once it is built; cleared when the entity part's own
  // destruction begins, where the agent is already gone.
  AgentEntity* m_asAgent = nullptr;

 private:
  GameEntityState* m_entityState = nullptr;
  float2 m_position;

 public:
  float radius = 0.0f;

 private:
  std::uint32_t m_entityId = 0;

 public:
  GameEntityTag entityTag = static_cast<GameEntityTag>(0);

 private:
  bool m_isDestried = false;
  bool m_toDestroy = false;

 public:
  bool stopedUpdate = false;

 private:
  // Set by a change of the logic transform and cleared by the late pass; the
  // manager lists every entity whose mark is set, for the physics push.
  bool m_transformDirty = false;

 public:

 private:
  EntityMovementControl* m_movementControl = nullptr;
  // What the two passes call, found once per change of the object's components
  // (or of the user updaters) rather than every tick.
  // A pass's hooks with the pass-work bit that gates each (0: called every
  // pass). The first few lie in the entity itself, two lines of their own
  // that hold the list's summary too, so that a pass reads no list apart from
  // the entity; the rest, which few entities have, follow in `more`.
  // Each hook comes with its object's own override of the pass's method,
  // found with the list (see FindPassLists): a pass calls it straight from
  // the list, without first reading the hook object's vtable, which for many
  // quiet components is a miss per call.
  template <class Hook, std::size_t Inline>
  struct alignas(64) PassList {
    using Call = void (*)(Hook*);
    struct Entry {
      Hook* hook;
      Call call;
      std::uint8_t work;
    };
    // A hook beside its call, so that a walk reads one run of memory.
    struct Held {
      Hook* hook;
      Call call;
    };
    std::uint32_t count;
    // Found with the lists: every gate bit named (the wake time's included),
    // and whether some entry has no gate. A pass with no ungated entry, no
    // named bit set and no wake time reached calls nothing.
    std::uint8_t gates;
    bool ungated;
    std::uint8_t work[Inline];
    Held held[Inline];

    void Clear(std::vector<Entry>& more) {
      count = 0;
      gates = 0;
      ungated = false;
      more.clear();
    }
    void Add(Entry entry, std::vector<Entry>& more) {
      gates |= entry.work;
      ungated |= entry.work == 0;
      if (count < Inline) {
        held[count] = Held{entry.hook, entry.call};
        work[count] = entry.work;
      } else {
        more.push_back(entry);
      }
      ++count;
    }
    // A bit named by two hooks of one entity gates neither: clearing it for
    // one would hide the other's work.
    void UngateShared(std::uint8_t shared, std::vector<Entry>& more) {
      const auto ungate = [&](std::uint8_t& bit) {
        if ((bit & shared) == 0) return;
        bit = 0;
        ungated = true;
      };
      for (std::size_t i = 0; i < Inline && i < count; ++i) ungate(work[i]);
      for (Entry& entry : more) ungate(entry.work);
    }
  };
  // Two lines each: the summary and seven entries.
  using UpdateList = PassList<ISelfUpdate, 7>;
  using LateUpdateList = PassList<ISelfLateUpdate, 7>;
  // The object's live components first, then the user updaters. Two bytes
  // keep the wake time on this line: the few entries a larger count leaves out
  // are tested as user updaters are, which is only more careful.
  std::uint16_t m_componentUpdaterCount = 0;
  bool m_passListsStale = true;
  // Bits of PassWork: which gated hooks have work, and whether the user
  // events have queued deliveries.
  std::uint8_t m_passWork = 0;
  // The world time before which the hook naming PassWork::WakeTime does
  // nothing; never later than that hook's own test says.
  float m_passWakeTime = -std::numeric_limits<float>::infinity();
  // The rest of what the update pass tests of a quiet entity, on the line
  // after the hot fields, with the timer's own test at its end.
  // The timer's place in m_timer while it has one: the update's test reads it here.
  Timer* m_liveTimer = nullptr;
  // The timeline's sleep (SleepTimeline): the passes are counted so that it
  // can make up the skipped ones; never woken by count while kNoWake.
  static constexpr std::uint32_t kNoWake = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t m_passCount = 0;
  std::uint32_t m_timelineWakePass = kNoWake;
  float m_timelineSleepDt = 0.0f;
  // The engine-wide components epoch at which the object's version was last
  // seen to be the one the lists were found at.
  mutable std::uint64_t m_passListsEpoch = 0;
  // In the entity itself: its test's fields end the line above, the rest of
  // it fills the next one, which only a timer with something due reads.
  std::optional<Timer> m_timer;
  // What is read only as the lists change, where the lists' alignment would
  // leave room.
  // The object's components version the lists were found at.
  std::uint64_t m_passListsVersion = 0;
  // The hooks beyond those the entity holds in itself.
  std::vector<UpdateList::Entry> m_moreUpdateBehaviors;
  std::vector<LateUpdateList::Entry> m_moreLateUpdateBehaviors;
  UpdateList m_updateBehaviors{};
  LateUpdateList m_lateUpdateBehaviors{};

 public:
  static constexpr std::uint32_t Empty = 0;

  // The bits of a hook's PassWorkBit. One behaviour per bit and entity is
  // gated; when two name the same bit, both are called every pass.
  struct PassWork {
    static constexpr std::uint8_t EffectSweep = 1;
    static constexpr std::uint8_t QueuedAgentEvents = 2;
    // Not a hook's: the entity's own user events.
    static constexpr std::uint8_t QueuedUserEvents = 4;
    // The movement control has a goal, a motion, a displacement or results to reset.
    static constexpr std::uint8_t Motion = 8;
    // An agent's HP may have run out: its state's death check.
    static constexpr std::uint8_t DeathCheck = 16;
    // The timeline has a behaviour to step or a view to advance.
    static constexpr std::uint8_t Timeline = 0x40;
    // Not a work bit: the update hook naming it is called only once the world
    // time has reached the wake time it publishes (SetPassWakeTime; asked of
    // it through ISelfUpdate::PassWakeTime whenever the lists are found).
    static constexpr std::uint8_t WakeTime = 0x80;
  };
  // Tells the pass that the gated hook naming `bit` has work.
  void MarkPassWork(std::uint8_t bit) { m_passWork |= bit; }
  // Called by the hook naming PassWork::WakeTime whenever the world time from
  // which its update may do something changes.
  void SetPassWakeTime(float time) { m_passWakeTime = time; }
  // The timeline's hook is due again from the pass numbered `wakePass` (see
  // passCount) though its bit is clear, and sooner once its bit is marked, the
  // entity's updates are stopped or the world's tick interval is no longer
  // `dt`: whatever else could make a skipped pass differ wakes it by its bit.
  void SleepTimeline(std::uint32_t wakePass, float dt) {
    m_timelineWakePass = wakePass;
    m_timelineSleepDt = dt;
  }
  void EndTimelineSleep() { m_timelineWakePass = kNoWake; }
  // The entity's update passes so far, this one included while it runs; its
  // timer's work of a pass comes before the count moves on.
  std::uint32_t passCount() const { return m_passCount; }
  // Where a dispatcher owned by a part of this entity marks queued deliveries.
  std::uint8_t* passWorkMark() { return &m_passWork; }

  GameEntity();
  ~GameEntity() override;

  void Init(std::uint32_t entityId) { m_entityId = entityId; }
  // This entity as an agent, or null: a cheap test for walks over every entity.
  AgentEntity* AsAgent() { return m_asAgent; }
  const AgentEntity* AsAgent() const { return m_asAgent; }

  std::uint32_t entityId() const { return m_entityId; }
  // The world the entity was made in: the one on its object's nearest ancestor
  // when it woke, null when there was none. The world outlives its entities.
  GameWorld* world() const { return m_world; }

  float2 position() const { return m_position; }
  rotation2 rotation() const { return m_rotation; }
  float angle() const { return m_angle; }
  float2 forward() const { return {m_rotation.c, m_rotation.s}; }
  bool limitiedRotaion() const { return m_limitiedRotaion; }
  // Null for an entity made outside a world and after disposal.
  Timer* timer() const { return m_liveTimer; }
  Blackboard<std::string>& blackboard() { return m_blackboard; }
  EventDispatcher<std::string>& userEvents() { return m_userEvents; }
  GameEntityState* entityState() const { return m_entityState; }
  bool toDestroy() const { return m_toDestroy; }
  bool isDestried() const { return m_isDestried; }
  bool transformDirty() const { return m_transformDirty; }
  // Setting the mark lists the entity for the next physics push.
  void SetTransformDirty(bool dirty);
  // The attack properties a damaging created object carries for the agent that
  // made it; null for others. Owned by the entity.
  std::unique_ptr<AttackPropertyBehavior, AttackPropertyDelete> attackProperty;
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
  EntityMovementControl* movementControl() { return m_movementControl ? m_movementControl : AttachMovementControl(); }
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
  // Turns the entity's view, when its world has one, to the snapped but
  // unrounded facing.
  void SetRotationClient(rotation2 rotation);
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
  // The token of script handles (bound in GameEntityLua.cpp): dropped at the
  // disposal, or when the object of an entity never disposed is destroyed.
  friend std::shared_ptr<const void> ScriptLife(const GameEntity& entity);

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
    return OutlineDistanceFrom(m_position, radius, *otherAgent);
  }
  // The same distance from a body of that place and radius.
  static float OutlineDistanceFrom(float2 from, float fromRadius, const GameEntity& other) {
    const float dx = from.x - other.m_position.x;
    const float dy = from.y - other.m_position.y;
    return std::sqrt(dx * dx + dy * dy) - fromRadius - other.radius;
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

  EntityMovementControl* AttachMovementControl();
  // True when a pass over `list` would call nothing: no entry is ungated, no
  // bit it names is set and its wake time, if it has one, lies ahead. Work is
  // given only by what runs, so nothing called means nothing given.
  template <class List>
  bool Idle(const List& list) const {
    if (list.ungated || (m_passWork & list.gates) != 0) return false;
    if ((list.gates & PassWork::Timeline) != 0 && TimelineWakeDue()) return false;
    return (list.gates & PassWork::WakeTime) == 0 || WorldTimeNow() < m_passWakeTime;
  }
  // Not a work bit: in a summary of lists, an entry with no gate.
  static constexpr std::uint8_t kUngatedCall = 0x20;
  // Idle's test of lists over their summary: the bits they name, and
  // kUngatedCall for an ungated entry, which a named bit of that value stands
  // for as well, so that a summary never says idle where the lists are not.
  template <class List>
  static std::uint8_t CallsOf(const List& list) {
    return static_cast<std::uint8_t>(list.gates | (list.ungated ? kUngatedCall : 0));
  }
  bool MayCall(std::uint8_t calls) const {
    if ((calls & kUngatedCall) != 0 || (m_passWork & calls) != 0) return true;
    if ((calls & PassWork::Timeline) != 0 && TimelineWakeDue()) return true;
    return (calls & PassWork::WakeTime) != 0 && !(WorldTimeNow() < m_passWakeTime);
  }
  // !Idle(m_updateBehaviors), read from the hot fields' line.
  bool UpdateMayCall() const { return MayCall(m_updateCalls); }
  // Whether LateUpdateBehaviors may do anything: its hooks not idle or user
  // events queued.
  bool LateMayCall() const { return MayCall(m_lateCalls); }
  void RefreshPassLists() {
    if (PassListsChanged()) FindPassLists();
  }
  // The update pass after its timer's work and count: the lists found again
  // when they changed, then the hooks due.
  void UpdateHooks();
  // Its walk over the hooks, for lists that stand and are not idle.
  void WalkUpdateHooks();
  void FindPassLists();
  // Any change of the object's components moves the engine's epoch too, so
  // the object's own version is read only after the epoch has moved.
  bool PassListsChanged() const {
    if (m_passListsStale) return true;
    if (platform::engine::GameObject::componentsEpoch() == m_passListsEpoch) return false;
    return ObjectVersionMoved();
  }
  bool ObjectVersionMoved() const;
  // A behaviour on the entity's object has ended: the lists leave it out from
  // the next pass on, and the pass in progress tests each entry from now on.
  void BehaviorEnded() { m_passListsStale = true; }
  // A gated hook is called only while its bit is set, and the bit is cleared
  // just before the call: what gives the hook work sets it again.
  bool TakePassWork(std::uint8_t bit) {
    if (!PassWorkDue(bit)) return false;
    ClearPassWork(bit);
    return true;
  }
  void ClearPassWork(std::uint8_t bit) { m_passWork = static_cast<std::uint8_t>(m_passWork & ~bit); }
  // TakePassWork's answer without taking the work.
  bool PassWorkDue(std::uint8_t bit) const {
    if (bit == 0) return true;
    if (bit == PassWork::WakeTime) return !(WorldTimeNow() < m_passWakeTime);
    return (m_passWork & bit) != 0 || (bit == PassWork::Timeline && TimelineWakeDue());
  }
  bool TimelineWakeDue() const {
    return m_timelineWakePass != kNoWake &&
           (m_passCount >= m_timelineWakePass || stopedUpdate ||
            std::bit_cast<std::uint32_t>(GameTime::worldDt()) != std::bit_cast<std::uint32_t>(m_timelineSleepDt));
  }

  // The time the waking hook reads, read as it reads it.
  static float WorldTimeNow() { return GameTime::currentWorldTime(); }

  rotation2 m_rotation;
  bool m_limitiedRotaion = false;
  float m_angle = 0.0f;
  // The direction of the last turn by direction, kept while neither the
  // facing nor the limit has changed since: a turn the same way again would
  // end where it stands. Zero, which no turn by direction reaches, when none.
  float2 m_lastTurnDirection;
  EventDispatcher<std::string> m_userEvents;
  std::vector<ISelfUpdate*> m_userUpdaters;
  Blackboard<std::string> m_blackboard;
  // Cached: effects are looked up for every activation and removal.
  mutable EffectManager* m_effectManager = nullptr;
  // The manager that lists the entity; told at once when the entity ends.
  EntityManager* m_manager = nullptr;
  GameWorld* m_world = nullptr;
  mutable std::shared_ptr<const void> m_scriptLife;
};

}  // namespace GameLogic
