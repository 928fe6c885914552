#include "battle/world/GameEntity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <type_traits>

#include "battle/world/AgentCountRevision.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/EntityPassWalk.h"
#include "battle/world/EventFailure.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

namespace {

bool Finite(float2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

LocalBattleLog* BattleLogOf(const GameWorld* world) { return world ? world->battleLog() : nullptr; }

// Runs one step of a disposal; a failing subscriber or component is logged and
// the disposal goes on, so that no entity is left half disposed.
template <class F>
void Guarded(const char* step, std::uint32_t id, F&& run) {
  try {
    run();
  } catch (...) {
    GameDebug::ErrorLog("GameEntity.DisposeEntity {0} {1} Error :{2}", id, step, FailureText(std::current_exception()));
  }
}

}  // namespace

GameEntity::GameEntity() { m_userEvents.SetQueuedMark(&m_passWork, PassWork::QueuedUserEvents); }
GameEntity::~GameEntity() { m_asAgent = nullptr; }

void GameEntity::Awake() {
  // Its manager made the object under the world's, so the world is found the
  // way a behaviour finds its entity.
  for (platform::engine::GameObject* object = gameObject()->parent(); object && !m_world; object = object->parent()) {
    m_world = object->GetComponent<GameWorld>();
  }
  m_entityState = AddBehavior<GameEntityState>();
  if (m_world) {
    m_liveTimer = &m_timer.emplace(m_world->gameTimeClock());
  } else {
    GameDebug::ErrorLog("GameEntity {0} made without an active world: it has no timer", gameObject()->name());
  }
}

void GameEntity::SetPosition(float2 p) {
  // Infinities would not round and would poison every distance after them.
  if (!Finite(p)) return;
  const float x = fw::FloatUtil::Round(p.x, 3);
  const float y = fw::FloatUtil::Round(p.y, 3);
  if (fw::FloatUtil::Equal(x, m_position.x) && fw::FloatUtil::Equal(y, m_position.y)) return;
  m_position = {x, y};
  if (gameObject()) {
    auto& local = gameObject()->transform().localPosition;
    local = {x, local.y, y};
  }
  SetTransformDirty(true);
}

void GameEntity::SetRotation(rotation2 r) {
  if ((r.s == 0.0f && r.c == 0.0f) || std::isnan(r.s) || std::isnan(r.c)) return;
  if (m_limitiedRotaion) r = fw::CoordinateSystem2D::ToLeftRight(r);
  const float c = fw::FloatUtil::Round(r.c, 8);
  const float s = fw::FloatUtil::Round(r.s, 8);
  if (fw::FloatUtil::Equal(c, m_rotation.c) && fw::FloatUtil::Equal(s, m_rotation.s)) return;
  m_rotation = {s, c};
  m_angle = m_rotation.GetAngle();
  m_lastTurnDirection = float2();
  SetTransformDirty(true);
  SetRotationClient(r);
}

void GameEntity::SetRotationClient(rotation2 r) {
  if (m_world == nullptr || m_world->noRepresent()) return;
  if (RepresentWorld* view = m_world->view()) view->SetRotationClient(*this, r);
}

void GameEntity::SetTransformDirty(bool dirty) {
  if (dirty && !m_transformDirty && m_manager) m_manager->NoteTransformDirty(*this);
  m_transformDirty = dirty;
}

void GameEntity::SetRotation(float2 direction) {
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  // The turn reads nothing but the direction, the facing and the limit, and
  // leaves a facing it would leave as it is: a release turns its agent to the
  // same target up to three times in a tick. Compared by bits, as -0 and NaN
  // must not pass for what they are not.
  if (std::bit_cast<std::uint64_t>(direction) == std::bit_cast<std::uint64_t>(m_lastTurnDirection)) return;
  SetRotation(fw::CoordinateSystem2D::ToRotation(direction));
  // An infinite facing compares unequal to itself: a turn to it is taken anew each time.
  if (std::isfinite(m_rotation.s) && std::isfinite(m_rotation.c)) m_lastTurnDirection = direction;
}

void GameEntity::SetLimitiedRotaion(bool limit) {
  if (limit != m_limitiedRotaion) m_lastTurnDirection = float2();
  m_limitiedRotaion = limit;
  // Snaps the current facing at once.
  SetRotation(m_rotation);
}

void GameEntity::Destroy() {
  if (m_toDestroy) return;
  m_toDestroy = true;
  if (m_manager) m_manager->m_destroyAsked = true;
  if (LocalBattleLog* log = BattleLogOf(m_world)) log->PushLogFormat("PushLogFormat Entity.Destroy {0}", m_entityId);
}

void GameEntity::DisposeEntity() {
  if (m_isDestried) return;
  m_isDestried = true;
  m_scriptLife.reset();
  if (m_asAgent) AgentCountRevision::Advance();
  if (LocalBattleLog* log = BattleLogOf(m_world)) log->PushLogFormat("PushLogFormat Entity.DisposeEntity {0}", m_entityId);
  // Out of every list at once, so that no walk reaches the entity again.
  if (EntityManager* manager = std::exchange(m_manager, nullptr)) manager->Unlink(*this);
  Guarded("DestroyEvent", m_entityId, [&] { DestroyEvent.Invoke(this); });
  m_userEvents.Clear();
  std::vector<EntityBehavior*> behaviors;
  GetBehaviors(behaviors, false);
  for (EntityBehavior* behavior : behaviors) {
    Guarded("DestroyBahevior", m_entityId, [&] { behavior->DestroyBahevior(true); });
  }
  for (EntityBehavior* behavior : behaviors) platform::engine::Object::Destroy(behavior);
  if (m_timer) m_timer->Clear();
  m_liveTimer = nullptr;
  m_timer.reset();
  if (platform::engine::GameObject* object = gameObject(); object && !object->IsDestroyed()) {
    object->SetActive(false);
    platform::engine::Object::Destroy(object);
  }
}

void GameEntity::OnDestroy() {
  m_scriptLife.reset();
  if (EntityManager* manager = std::exchange(m_manager, nullptr)) manager->Unlink(*this);
  if (!m_timer) return;
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (m_world && !m_world->isDisposed() && engine && !engine->isQuitting()) {
    GameDebug::WarningLog("Destroy GameEntity without DisposeEntity {0}", m_entityId);
  }
  m_isDestried = true;
  if (m_asAgent) AgentCountRevision::Advance();
}

std::shared_ptr<const void> ScriptLife(const GameEntity& entity) {
  if (entity.m_isDestried) return std::make_shared<char>();
  if (!entity.m_scriptLife) entity.m_scriptLife = std::make_shared<char>();
  return entity.m_scriptLife;
}

void GameEntity::AddUserUpdater(ISelfUpdate* selfUpdate) {
  if (!selfUpdate) return;
  m_userUpdaters.push_back(selfUpdate);
  m_passListsStale = true;
}

void GameEntity::RemoveUserUpdater(ISelfUpdate* selfUpdate) {
  if (std::erase(m_userUpdaters, selfUpdate) > 0) m_passListsStale = true;
}

bool GameEntity::ObjectVersionMoved() const {
  const platform::engine::GameObject* object = gameObject();
  if ((object ? object->componentsVersion() : 0) != m_passListsVersion) return true;
  m_passListsEpoch = platform::engine::GameObject::componentsEpoch();
  return false;
}

namespace {

// The override a virtual call of the pass's method would reach, taken from
// the hook's vtable once (a GCC extension). An object's overrides stay its
// own while it lives, and the walks call only hooks still there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
void (*UpdateCall(ISelfUpdate* hook))(ISelfUpdate*) {
  return reinterpret_cast<void (*)(ISelfUpdate*)>(hook->*(&ISelfUpdate::OnUpdate));
}
void (*LateUpdateCall(ISelfLateUpdate* hook))(ISelfLateUpdate*) {
  return reinterpret_cast<void (*)(ISelfLateUpdate*)>(hook->*(&ISelfLateUpdate::OnLateUpdate));
}
#pragma GCC diagnostic pop

using detail::Gone;
}  // namespace

void GameEntity::FindPassLists() {
  const platform::engine::GameObject* object = gameObject();
  m_passListsStale = false;
  m_passListsVersion = object ? object->componentsVersion() : 0;
  m_passListsEpoch = platform::engine::GameObject::componentsEpoch();
  static std::vector<ISelfUpdate*> found;
  found.clear();
  if (object) object->GetComponents(found);
  m_updateBehaviors.Clear(m_moreUpdateBehaviors);
  std::uint8_t named = 0, shared = 0;
  const auto gate = [&](std::uint8_t bit) {
    shared |= named & bit;
    named |= bit;
    return bit;
  };
  // Until a waking hook says otherwise, nothing waits.
  m_passWakeTime = -std::numeric_limits<float>::infinity();
  for (ISelfUpdate* entry : found) {
    auto* behavior = dynamic_cast<EntityBehavior*>(entry);
    if (behavior && behavior->destroied()) continue;
    const std::uint8_t bit = entry->PassWorkBit();
    if (bit == PassWork::WakeTime) m_passWakeTime = entry->PassWakeTime();
    m_updateBehaviors.Add({entry, UpdateCall(entry), gate(bit)}, m_moreUpdateBehaviors);
  }
  m_componentUpdaterCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(m_updateBehaviors.count, 0xFFFF));
  // User updaters may belong to anyone: never gated.
  for (ISelfUpdate* entry : m_userUpdaters) m_updateBehaviors.Add({entry, UpdateCall(entry), 0}, m_moreUpdateBehaviors);
  static std::vector<ISelfLateUpdate*> foundLate;
  foundLate.clear();
  if (object) object->GetComponents(foundLate);
  m_lateUpdateBehaviors.Clear(m_moreLateUpdateBehaviors);
  for (ISelfLateUpdate* entry : foundLate) {
    m_lateUpdateBehaviors.Add({entry, LateUpdateCall(entry), gate(entry->PassWorkBit())}, m_moreLateUpdateBehaviors);
  }
  if (shared != 0) {
    m_updateBehaviors.UngateShared(shared, m_moreUpdateBehaviors);
    m_lateUpdateBehaviors.UngateShared(shared, m_moreLateUpdateBehaviors);
  }
  m_updateCalls = CallsOf(m_updateBehaviors);
  m_lateCalls = static_cast<std::uint8_t>(CallsOf(m_lateUpdateBehaviors) | PassWork::QueuedUserEvents);
}

void GameEntity::UpdateBehaviors() {
  if (!stopedUpdate && m_liveTimer && m_world && !m_world->isPausedTime()) m_liveTimer->Update();
  ++m_passCount;
  UpdateHooks();
}

void GameEntity::UpdateHooks() {
  RefreshPassLists();
  if (Idle(m_updateBehaviors)) return;
  WalkUpdateHooks();
}

void GameEntity::WalkUpdateHooks() {
  // By index, each entry read before its call: the list stays as found at the
  // start, so a behaviour added during the walk waits for the next pass, and
  // one ended during it is skipped (its memory stays until the frame ends).
  // The object's own behaviours need the test only once one of them has ended
  // or gone during this walk; user updaters may belong to anyone and always do.
  // A gated hook's gate is only looked at before that test, so that most
  // entries are passed over reading the entity alone; it is taken (its bit
  // cleared) only for a hook still there, so a gone hook's bit stays for the
  // behaviour that names it next. Nothing between the two reads the work.
  const auto visit = [this](std::size_t i, UpdateList::Entry entry) __attribute__((always_inline)) {
    // An ungated hook has no work to take.
    const bool gated = entry.work != 0;
    if (gated && !PassWorkDue(entry.work)) return;
    if (i >= m_componentUpdaterCount || PassListsChanged()) [[unlikely]] {
      if (Gone(entry.hook)) return;
    }
    if (gated) ClearPassWork(entry.work);
    entry.call(entry.hook);
  };
  detail::WalkPassList(m_updateBehaviors, m_moreUpdateBehaviors, visit);
}

void GameEntity::LateUpdateBehaviors() {
  RefreshPassLists();
  if (!Idle(m_lateUpdateBehaviors)) {
    detail::WalkPassList(m_lateUpdateBehaviors, m_moreLateUpdateBehaviors,
                         [this](std::size_t, LateUpdateList::Entry entry) __attribute__((always_inline)) {
                           if (entry.work == 0 || TakePassWork(entry.work)) entry.call(entry.hook);
                         });
  }
  if (TakePassWork(PassWork::QueuedUserEvents)) {
    m_userEvents.UpdateEvent();
    if (m_userEvents.PendingCount() != 0) MarkPassWork(PassWork::QueuedUserEvents);
  }
}

CollisionBehavior* GameEntity::GetCollisionBehavior() {
  if (!collisionBehavior) collisionBehavior = GetBehavior<CollisionBehavior>();
  if (!collisionBehavior) collisionBehavior = AddBehavior<CollisionBehavior>();
  return collisionBehavior;
}

}  // namespace GameLogic
