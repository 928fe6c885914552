#include "battle/effects/EffectManager.h"

#include <algorithm>
#include <exception>
#include <span>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "framework/data/ClassRegistry.h"

namespace GameLogic {

namespace {

// The item's registered class name, the same in every build.
std::string ItemTypeName(const IEntityEffectItem& item) {
  const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(typeid(item));
  return info ? info->name : std::string("?");
}

// The battle log of the host's world; none for a manager without a host.
LocalBattleLog* BattleLogOf(const GameEntity* host) {
  GameWorld* world = host ? host->world() : nullptr;
  return world ? world->battleLog() : nullptr;
}

}  // namespace

EffectManager::HandlePtr EffectManager::ActiveEffect(const std::shared_ptr<const EntityEffectConfig>& config,
                                                     InvokeContext& context, bool removeWithParent) {
  if (!config || !config->IsValid()) return nullptr;
  GameEntity* host = hostEntity();
  if (host == nullptr) return nullptr;
  if (const AgentEntity* agent = host->AsAgent(); agent && agent->IsDead()) return nullptr;
  if (EffectHandle* existing = FindSameConfigEffect(config.get())) {
    const EffectSuperposition rule =
        existing->hostEntity() == context.hostEntity() ? config->sameHostSuperposition : config->superposition;
    switch (rule) {
      case EffectSuperposition::Independent:
        break;
      case EffectSuperposition::Conflict:
        return nullptr;
      case EffectSuperposition::Override:
        RemoveEffect(existing);
        break;
      default:
        GameDebug::ErrorLog("OverrideBuff no overtype {0}", static_cast<std::int32_t>(rule));
        break;
    }
  }
  HandlePtr handle = EffectHandle::Create(host, config, context);
  if (removeWithParent && context.currentEffect()) {
    handle->SetParent(context.currentEffect());
    context.currentEffect()->AddChild(handle);
  }
  // Every path from here ends in DisableEffect, which lets go of this cycle.
  handle->context.SetCurrentEffect(handle);
  List(handle);
  // A start action or an item may remove the handle (or kill its host) while
  // it activates; from then on nothing more is applied and what was is undone.
  if (config->startAction.IsValid()) {
    config->startAction.RunActions(handle->context);
    if (!handle->isListed()) return AbandonActivation(*handle);
  }
  for (const EntityEffectItemConfig& slot : config->effects) {
    if (auto instance = ActiveEffectItem(*handle, slot, handle->context)) handle->AddEffect(std::move(instance));
    if (!handle->isListed()) return AbandonActivation(*handle);
  }
  handle->isActived = true;
  ActiveEffectClient(*handle, *config);
  return handle;
}

EffectManager::HandlePtr EffectManager::AbandonActivation(EffectHandle& handle) {
  // Removal found it not yet active and undid nothing; it is undone here as a
  // removal would have.
  handle.isActived = true;
  handle.DisableEffect();
  return nullptr;
}

EffectManager::HandlePtr EffectManager::ActiveEffect(const EntityEffect& effect, InvokeContext& context) {
  return ActiveEffect(effect.GetEntityEffectConfig(context), context, effect.removeWithParent);
}

EffectManager::HandlePtr EffectManager::ActiveEffect(const EntityEffect& effect, InvokeContext& context,
                                                     GameEntity* currentTarget) {
  GameEntity* previous = context.currentTarget();
  context.SetCurrentTarget(currentTarget);
  HandlePtr handle = ActiveEffect(effect, context);
  context.SetCurrentTarget(previous);
  return handle;
}

std::unique_ptr<EffectItemIns> EffectManager::ActiveEffectItem(EffectHandle& handle, const EntityEffectItemConfig& slot,
                                                               const InvokeContext& context) {
  const IEntityEffectItem* item = slot.GameEffect(context);
  if (item == nullptr) {
    GameDebug::ErrorLog("Buff.AddEffect effectConfig.GameEffect is null in {0} \n{1}", context.displayName,
                        "EffectManager.ActiveEffectItem");
    return nullptr;
  }
  std::unique_ptr<EffectItemIns> instance = item->GetEffectIns();
  if (!instance) return nullptr;
  GameEntity* host = hostEntity();
  if (LocalBattleLog* log = BattleLogOf(host)) {
    log->PushLogFormat("PushLogFormat.ActiveEffectItem {0} {1}  {2}", host->entityId(), ItemTypeName(*item),
                       context.displayName);
  }
  instance->effectHandle = &handle;
  instance->effectConfig = item;
  try {
    instance->Active();
  } catch (const std::exception& e) {
    // The instance stays marked active, outside the effect.
    GameDebug::ErrorLog("Buff.AddEffect Active Error {0} {1}", context.displayName, e.what());
    return nullptr;
  } catch (...) {
    GameDebug::ErrorLog("Buff.AddEffect Active Error {0} {1}", context.displayName, "unknown failure");
    return nullptr;
  }
  return instance;
}

bool EffectManager::RemoveEffect(EffectHandle* handle) {
  const auto it = std::find_if(m_effectHandles.begin(), m_effectHandles.end(),
                               [handle](const HandlePtr& h) { return h.get() == handle; });
  if (handle == nullptr || it == m_effectHandles.end()) return false;
  // Held here until the removal is done: the list was its owner.
  const HandlePtr held = *it;
  m_effectHandles.erase(it);
  Unlist(*held);
  GameEntity* host = hostEntity();
  if (LocalBattleLog* log = BattleLogOf(host)) {
    log->PushLogFormat("PushLogFormat RemoveEffect {0} {1}", host->entityId(), held->context.displayName);
  }
  held->RemoveFromParent();
  held->RemoveChildren();
  held->DisableEffect();
  return true;
}

void EffectManager::DisableAllEffects() {
  if (m_effectHandles.empty()) return;
  const ScratchSnapshot<HandlePtr> snapshot(m_effectHandles);
  for (const HandlePtr& handle : snapshot) RemoveEffect(handle.get());
  // Those listed by the removals' hooks are dropped as they are, still
  // reading as listed; only their link to this manager goes.
  for (const HandlePtr& handle : m_effectHandles) handle->m_manager = nullptr;
  m_effectHandles.clear();
}

EffectManager::~EffectManager() {
  // Others may hold listed handles past the manager.
  for (const HandlePtr& handle : m_effectHandles) handle->m_manager = nullptr;
}

void EffectManager::List(const HandlePtr& handle) {
  handle->m_listed = true;
  handle->m_manager = this;
  m_effectHandles.push_back(handle);
  if (handle->AllItemsInactive()) MarkSweepDue();
}

void EffectManager::MarkSweepDue() {
  m_sweepDue = true;
  if (GameEntity* host = hostEntity()) host->MarkPassWork(GameEntity::PassWork::EffectSweep);
}

void EffectManager::Unlist(EffectHandle& handle) {
  handle.m_listed = false;
  handle.m_manager = nullptr;
}

void EffectManager::OnUpdate() {
  // Most ticks end nothing, and the handles say when they may have. Cleared
  // first: whatever ends during this sweep sets it again for the next one.
  if (!m_sweepDue) return;
  m_sweepDue = false;
  // Find the first ended handle without touching any reference count, and
  // take the snapshot only from there on. Until a hook runs the list is what
  // a snapshot of it would be.
  std::size_t first = 0;
  while (first < m_effectHandles.size() && !m_effectHandles[first]->AllItemsInactive()) ++first;
  if (first == m_effectHandles.size()) return;
  const ScratchSnapshot<HandlePtr> snapshot(std::span<const HandlePtr>(m_effectHandles).subspan(first));
  for (const HandlePtr& handle : snapshot) {
    if (handle->AllItemsInactive()) RemoveEffect(handle.get());
  }
}

EffectHandle* EffectManager::FindSameConfigEffect(const EntityEffectConfig* config) const {
  for (const HandlePtr& handle : m_effectHandles) {
    if (handle->effectConfig().get() == config) return handle.get();
  }
  return nullptr;
}

std::int32_t EffectManager::GetEffectCount(const EntityEffectConfig* config) const {
  return static_cast<std::int32_t>(std::count_if(m_effectHandles.begin(), m_effectHandles.end(),
                                                 [config](const HandlePtr& h) { return h->effectConfig().get() == config; }));
}

void EffectManager::ActiveEffectClient(EffectHandle& handle, const EntityEffectConfig& config) {
  GameWorld* world = handle.world();
  if (world == nullptr || world->noRepresent()) return;
  if (!config.vfx || !config.vfx->IsValid()) return;
  RepresentWorld* view = world->view();
  GameEntity* host = handle.hostEntity();
  if (view == nullptr || host == nullptr) return;
  handle.vfx = view->PlayEffectVfx(*host, *config.vfx);
}

void EffectManager::DisposeBahevior() {
  // Forgotten on both sides of the walk: a hook that looks the manager up
  // again finds it as a plain search would, and nothing keeps it afterwards.
  GameEntity* host = hostEntity();
  if (host) host->ForgetEffectManager(this);
  DisableAllEffects();
  if (host) host->ForgetEffectManager(this);
  EntityBehavior::DisposeBahevior();
}

// The entity's effect members, here because the entity's floor only names the type.
EffectManager* GameEntity::buffEffectManager() {
  if (EffectManager* found = FindEffectManager()) return found;
  if (m_isDestried) return nullptr;
  m_effectManager = AddBehavior<EffectManager>();
  return m_effectManager;
}

EffectManager* GameEntity::FindEffectManager() const {
  if (m_effectManager == nullptr) m_effectManager = GetBehavior<EffectManager>();
  return m_effectManager;
}

}  // namespace GameLogic
