#include "battle/world/EntityManager.h"

#include "battle/world/RepresentWorld.h"

#include <algorithm>
#include <exception>
#include <type_traits>

#include "battle/world/AgentCountRevision.h"
#include "battle/world/EntityPassWalk.h"
#include "battle/world/EventFailure.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic {

namespace {
using detail::Gone;
using detail::WalkPassList;
}  // namespace

bool EntityManager::SpecialUpdateLayer::Contains(const GameEntity* e) const {
  return std::find(gameEntities.begin(), gameEntities.end(), e) != gameEntities.end();
}

void EntityManager::SpecialUpdateLayer::Add(GameEntity* e) {
  if (!Contains(e)) gameEntities.push_back(e);
}

void EntityManager::SpecialUpdateLayer::Remove(const GameEntity* e) { std::erase(gameEntities, e); }

void EntityManager::SpecialUpdateLayer::ReduceCount() {
  if (count == 0) return;
  --count;
  if (count == 0) gameEntities.clear();
}

void EntityManager::SpecialUpdateLayer::Clear() {
  count = 0;
  gameEntities.clear();
}

EntityManager::EntityManager(GameWorld& world)
    : GameManager(world), m_destroyEnityEvent(std::make_unique<fw::MulticastDelegate<void(GameEntity*)>>()) {}

bool EntityManager::CanCreate(const std::string& name) const {
  if (!gameWorld->isDisposed()) return true;
  GameDebug::ErrorLog("EntityManager.CreateEntity {0}: its world is not the active world", name);
  return false;
}

platform::engine::GameObject* EntityManager::MakeEntityObject(const std::string& name, std::uint32_t id) {
  auto* object = platform::engine::GameObject::Create(name + std::to_string(id));
  object->SetParent(gameWorld->gameObject());
  return object;
}

void EntityManager::Register(GameEntity& entity) {
  entity.m_manager = this;
  if (entity.m_transformDirty) m_transformDirty.push_back(&entity);
  if (entity.toDestroy()) m_destroyAsked = true;
  m_toAddEntities.push_back(&entity);
  m_entities[entity.entityId()] = &entity;
  CreateEntityClient(entity);
}

void EntityManager::CreateEntityClient(GameEntity& entity) {
  GameWorld* world = entity.world();
  if (world == nullptr || world->noRepresent()) return;
  if (RepresentWorld* view = world->view()) view->CreateEntityClient(entity);
}

GameEntity* EntityManager::GetEntity(std::uint32_t entityId) const {
  GameEntity* found = nullptr;
  if (const auto it = m_entities.find(entityId); it != m_entities.end()) {
    found = it->second;
  } else {
    for (GameEntity* e : m_toAddEntities) {
      if (e->entityId() == entityId) found = e;
    }
  }
  if (found && !found->isDestried()) return found;
  // Ended entities leave the index at once, so a miss never has an entity to show.
  if (LocalBattleLog* log = gameWorld->battleLog()) log->PushLogFormat("PushLogFormat GetEntity is nil B {0}", entityId);
  return nullptr;
}

void EntityManager::AddSpecialUpdateLayer(std::int32_t layer) {
  if (layer >= 1 && layer <= 2) m_specialUpdateLayers[layer - 1].AddCount();
}

void EntityManager::RemoveSpecialUpdateLayer(std::int32_t layer) {
  if (layer >= 1 && layer <= 2) m_specialUpdateLayers[layer - 1].ReduceCount();
}

void EntityManager::AddSpecialUpdateEntity(GameEntity* gameEntity, std::int32_t layer) {
  if (gameEntity == nullptr || layer < 1 || layer > 2) return;
  for (SpecialUpdateLayer& each : m_specialUpdateLayers) {
    if (each.Contains(gameEntity)) {
      each.Remove(gameEntity);
      break;
    }
  }
  m_specialUpdateLayers[layer - 1].Add(gameEntity);
}

std::int32_t EntityManager::GetSpecialUpdateLayer(const GameEntity* gameEntity) const {
  for (std::int32_t i = 0; i < 2; ++i) {
    if (m_specialUpdateLayers[i].Contains(gameEntity)) return i + 1;
  }
  return 0;
}

// GameEntity::UpdateBehaviors, with its tests made here: most entities, most
// ticks, have no timer task due and idle lists that stand, and are only
// counted, without the call. The tests are the pass's own, in its order, and
// read nothing that they change, so that lists found standing and not idle
// here are walked without being tested again. In the loop: a call per entity
// cost more than the tests of most.
[[gnu::always_inline]] inline void EntityManager::UpdateEntity(GameEntity& entity) {
  Timer* timer = entity.m_liveTimer;
  if (!entity.stopedUpdate && timer && !gameWorld->isPausedTime() && timer->HasDue()) {
    entity.UpdateBehaviors();
    return;
  }
  ++entity.m_passCount;
  if (entity.PassListsChanged()) {
    entity.UpdateHooks();
  } else if (entity.UpdateMayCall()) {
    // PassListsChanged, with its usual answer told first and in line, so
    // that a walk over standing lists goes straight from call to call. Told
    // so inside PassListsChanged itself, for every caller, the pass ran
    // slower: it is told here, for this walk alone.
    const auto listsChanged = [&entity]() __attribute__((always_inline)) {
      if (!entity.m_passListsStale &&
          platform::engine::GameObject::componentsEpoch() == entity.m_passListsEpoch) [[likely]] {
        return false;
      }
      return entity.PassListsChanged();
    };
    // GameEntity::WalkUpdateHooks, step for step.
    WalkPassList(entity.m_updateBehaviors, entity.m_moreUpdateBehaviors,
                 [&](std::size_t i, GameEntity::UpdateList::Entry entry) __attribute__((always_inline)) {
                   const bool gated = entry.work != 0;
                   if (gated && !entity.PassWorkDue(entry.work)) return;
                   if (i >= entity.m_componentUpdaterCount || listsChanged()) [[unlikely]] {
                     if (Gone(entry.hook)) return;
                   }
                   if (gated) entity.ClearPassWork(entry.work);
                   entry.call(entry.hook);
                 });
  }
}

void EntityManager::Update() {
  tempOnlyUpdateEntities.clear();
  for (std::int32_t i = 1; i >= 0; --i) {
    const SpecialUpdateLayer& layer = m_specialUpdateLayers[i];
    if (layer.count < 1) continue;
    for (const GameEntity* e : layer.gameEntities) tempOnlyUpdateEntities.push_back(e->entityId());
    std::sort(tempOnlyUpdateEntities.begin(), tempOnlyUpdateEntities.end());
    break;
  }
  m_walking = true;
  const std::uint64_t epoch = platform::engine::GameObject::componentsEpoch();
  bool allLive = true;
  // By index: creation only appends to the pending list, and an entity that
  // ends during the walk leaves a blank slot here. Nothing is fetched ahead:
  // fetching the lines and hooks of the entities to come cost both this walk
  // and the long battle more than it saved.
  for (std::size_t i = 0; i < entities.size(); ++i) {
    GameEntity* entity = entities[i];
    if (entity == nullptr) continue;
    try {
      if (platform::engine::GameObject::componentsEpoch() != m_liveEpoch && !ObjectLive(*entity)) {
        allLive = false;
        GameDebug::ErrorLog("EntityManager Update gameEntity == null ");
        continue;
      }
      if (entity->isDestried()) continue;
      const bool stopped =
          !tempOnlyUpdateEntities.empty() &&
          !std::binary_search(tempOnlyUpdateEntities.begin(), tempOnlyUpdateEntities.end(), entity->entityId());
      // Written only when it changes, as the mark below: the line of most
      // entities is then only read by the passes, never written back.
      if (entity->stopedUpdate != stopped) entity->stopedUpdate = stopped;
      UpdateEntity(*entity);
    } catch (...) {
      GameDebug::ErrorLog("EntityManager.Update Entities Error :{0}", FailureText(std::current_exception()));
    }
  }
  m_walking = false;
  m_liveEpoch = allLive && platform::engine::GameObject::componentsEpoch() == epoch ? epoch : kNoEpoch;
  CloseUp();
}

// An object's destruction marks its components as well, so the object of a
// live entity is live: it is read only for a destroyed entity.
bool EntityManager::ObjectLive(const GameEntity& entity) {
  return entity.gameObject() && !(entity.IsDestroyed() && entity.gameObject()->IsDestroyed());
}

void EntityManager::LateUpdate() {
  // GameEntity::LateUpdateBehaviors once the lists have been found again
  // where they changed, just before: its own refresh would find nothing.
  const auto lateUpdate = [](GameEntity& entity) {
    if (!entity.Idle(entity.m_lateUpdateBehaviors)) {
      WalkPassList(entity.m_lateUpdateBehaviors, entity.m_moreLateUpdateBehaviors,
                   [&entity](std::size_t, GameEntity::LateUpdateList::Entry entry) __attribute__((always_inline)) {
                     if (entry.work == 0 || entity.TakePassWork(entry.work)) entry.call(entry.hook);
                   });
    }
    if (entity.TakePassWork(GameEntity::PassWork::QueuedUserEvents)) {
      entity.m_userEvents.UpdateEvent();
      if (entity.m_userEvents.PendingCount() != 0) entity.MarkPassWork(GameEntity::PassWork::QueuedUserEvents);
    }
  };
  m_walking = true;
  const std::uint64_t epoch = platform::engine::GameObject::componentsEpoch();
  bool allSeen = true;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    GameEntity* entity = entities[i];
    if (entity == nullptr || entity->isDestried()) continue;
    try {
      // The lists' refresh; while the epoch stands where every listed
      // entity's lists were seen, the stale mark alone can say they changed.
      if (platform::engine::GameObject::componentsEpoch() == m_listsEpoch ? entity->m_passListsStale
                                                                          : entity->PassListsChanged()) {
        entity->FindPassLists();
      }
      // Most entities have nothing due in the late pass (their hooks gated
      // and idle, no user events queued): told from the entity's summary
      // here, the call that would find the same is not made.
      if (entity->LateMayCall()) lateUpdate(*entity);
      // Clearing lists nothing: the mark is cleared in place.
      if (entity->m_transformDirty) entity->m_transformDirty = false;
    } catch (...) {
      allSeen = false;
      GameDebug::ErrorLog("EntityManager.LateUpdate Error :{0}", FailureText(std::current_exception()));
    }
  }
  m_walking = false;
  m_listsEpoch = allSeen && platform::engine::GameObject::componentsEpoch() == epoch ? epoch : kNoEpoch;
  CloseUp();
  ApplyAddEntity();
  m_toDestroyEntities.clear();
  if (m_destroyAsked) {
    m_destroyAsked = false;
    for (GameEntity* entity : entities) {
      if (entity->toDestroy()) m_toDestroyEntities.push_back(entity);
    }
    // Looked for again next tick: a removal that fails leaves its entity listed.
    if (!m_toDestroyEntities.empty()) m_destroyAsked = true;
  }
  // Each removal on its own: a failing subscriber or disposal must not leave
  // its entity half removed, nor keep the others from going.
  for (GameEntity* entity : m_toDestroyEntities) {
    try {
      RealDestroyEntity(*entity);
    } catch (...) {
      GameDebug::ErrorLog("EntityManager.RealDestroyEntity Error :{0}", FailureText(std::current_exception()));
    }
  }
  m_toDestroyEntities.clear();
}

void EntityManager::ApplyAddEntity() {
  if (m_toAddEntities.empty()) return;
  // Walks have seen none of them yet.
  m_liveEpoch = kNoEpoch;
  m_listsEpoch = kNoEpoch;
  // A listed agent joins the levels' counts.
  for (const GameEntity* entity : m_toAddEntities) {
    if (entity->AsAgent()) AgentCountRevision::Advance();
  }
  entities.insert(entities.end(), m_toAddEntities.begin(), m_toAddEntities.end());
  m_toAddEntities.clear();
}

void EntityManager::RealDestroyEntity(GameEntity& entity) {
  if (entity.isDestried()) return;
  if (LocalBattleLog* log = gameWorld->battleLog()) {
    log->PushLogFormat("PushLogFormat Entity.RealDestroyEntity {0}", entity.entityId());
  }
  try {
    m_destroyEnityEvent->Invoke(&entity);
  } catch (...) {
    GameDebug::ErrorLog("EntityManager.DestroyEnityEvent Error :{0}", FailureText(std::current_exception()));
  }
  if (entity.m_manager == this) {
    entity.m_manager = nullptr;
    Unlink(entity);
  }
  entity.DisposeEntity();
}

void EntityManager::Unlink(GameEntity& entity) {
  if (entity.AsAgent()) AgentCountRevision::Advance();
  for (SpecialUpdateLayer& layer : m_specialUpdateLayers) layer.Remove(&entity);
  if (m_walking) {
    const auto it = std::find(entities.begin(), entities.end(), &entity);
    if (it != entities.end()) {
      *it = nullptr;
      m_hasBlanks = true;
    }
  } else {
    std::erase(entities, &entity);
  }
  if (const auto it = m_entities.find(entity.entityId()); it != m_entities.end() && it->second == &entity) {
    m_entities.erase(it);
  }
  std::erase(m_toAddEntities, &entity);
  std::erase(m_transformDirty, &entity);
}

// Entities join the list in the order they are made, each with the next id,
// and leave it without reordering it, so the list's order is the order of ids.
// The marks come in a few runs of rising ids (each walk that moves entities
// meets them in id order), which merging orders in a pass or two where a
// full sort would compare every entity many times over. Ids are unique, so
// entries of one id are one entity and every way of sorting gives the same
// list. Many runs are left to the sort. The buffers are shared by the
// managers (main thread only) and swapped with the list, so once grown
// nothing is allocated.
namespace {
void SortDirtyById(std::vector<GameEntity*>& list) {
  constexpr std::size_t kMostMergedRuns = 16;
  static std::vector<GameEntity*> scratch;
  static std::vector<std::size_t> runs;
  const auto byId = [](const GameEntity* a, const GameEntity* b) { return a->entityId() < b->entityId(); };
  const std::size_t n = list.size();
  runs.clear();
  runs.push_back(0);
  for (std::size_t i = 1; i < n; ++i) {
    if (byId(list[i], list[i - 1])) runs.push_back(i);
  }
  runs.push_back(n);
  if (runs.size() > kMostMergedRuns + 1) {
    std::sort(list.begin(), list.end(), byId);
    return;
  }
  while (runs.size() > 2) {
    scratch.resize(n);
    std::size_t kept = 1;
    std::size_t run = 0;
    for (; run + 2 < runs.size(); run += 2) {
      const auto first = list.begin() + static_cast<std::ptrdiff_t>(runs[run]);
      const auto middle = list.begin() + static_cast<std::ptrdiff_t>(runs[run + 1]);
      const auto last = list.begin() + static_cast<std::ptrdiff_t>(runs[run + 2]);
      std::merge(first, middle, middle, last, scratch.begin() + static_cast<std::ptrdiff_t>(runs[run]),
                 byId);
      runs[kept++] = runs[run + 2];
    }
    if (run + 1 < runs.size()) {
      // An odd run left over is carried as it is.
      std::copy(list.begin() + static_cast<std::ptrdiff_t>(runs[run]), list.end(),
                scratch.begin() + static_cast<std::ptrdiff_t>(runs[run]));
      runs[kept++] = n;
    }
    runs.resize(kept);
    list.swap(scratch);
  }
}
}  // namespace

// A pending entity is not listed yet: it keeps its place for a later call.
const std::vector<GameEntity*>& EntityManager::TransformDirtyEntities() {
  std::erase_if(m_transformDirty, [](const GameEntity* entity) { return !entity->m_transformDirty; });
  SortDirtyById(m_transformDirty);
  m_transformDirty.erase(std::unique(m_transformDirty.begin(), m_transformDirty.end()), m_transformDirty.end());
  m_transformDirtyListed.clear();
  for (GameEntity* entity : m_transformDirty) {
    if (std::find(m_toAddEntities.begin(), m_toAddEntities.end(), entity) == m_toAddEntities.end()) {
      m_transformDirtyListed.push_back(entity);
    }
  }
  return m_transformDirtyListed;
}

void EntityManager::CloseUp() {
  if (!m_hasBlanks) return;
  std::erase(entities, nullptr);
  m_hasBlanks = false;
}

void EntityManager::DisposeManager() {
  // Copies: each disposal takes its entity out of the lists.
  for (const auto* list : {&m_toAddEntities, &entities}) {
    const std::vector<GameEntity*> copy = *list;
    for (GameEntity* entity : copy) {
      if (entity == nullptr) {
        GameDebug::WarningLog("EntityManager.DisposeManager entity.Value == null");
        continue;
      }
      entity->DisposeEntity();
    }
  }
  m_toAddEntities.clear();
  entities.clear();
  m_entities.clear();
  m_transformDirty.clear();
  m_liveEpoch = kNoEpoch;
  m_listsEpoch = kNoEpoch;
  m_destroyEnityEvent = std::make_unique<fw::MulticastDelegate<void(GameEntity*)>>();
}

}  // namespace GameLogic
