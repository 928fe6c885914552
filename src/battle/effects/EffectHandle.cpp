#include "battle/effects/EffectHandle.h"

#include <algorithm>
#include <exception>

#include "battle/effects/EffectManager.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"

namespace GameLogic {

namespace {

// Runs one item hook; a failure is logged with the effect's name and stays here.
template <class F>
void GuardedDisable(const InvokeContext& context, F&& hook) {
  try {
    hook();
  } catch (const std::exception& e) {
    GameDebug::ErrorLog("Buff.DisableEffect Error {0} {1}", context.displayName, e.what());
  } catch (...) {
    GameDebug::ErrorLog("Buff.DisableEffect Error {0} {1}", context.displayName, "unknown failure");
  }
}

}  // namespace

GameEntity* EffectItemIns::hostEntity() const { return effectHandle ? effectHandle->hostEntity() : nullptr; }

GameWorld* EffectItemIns::hostWorld() const { return effectHandle ? effectHandle->world() : nullptr; }

AgentEntity* EffectItemIns::hostAgent() const {
  GameEntity* host = hostEntity();
  return host ? host->AsAgent() : nullptr;
}

const InvokeContext& EffectItemIns::context() const { return effectHandle->context; }

void EffectItemIns::Active() {
  if (actived) return;
  actived = true;
  OnActive();
}

void EffectItemIns::Disable() {
  if (!actived) return;
  actived = false;
  if (effectHandle) effectHandle->MaySweep();
  OnDisable();
}

EffectHandle::EffectHandle(GameEntity* host, std::shared_ptr<const EntityEffectConfig> config,
                           const InvokeContext& activating)
    : context(InvokeContext::FromParent(activating)),
      m_hostEntity(host),
      m_world(host ? host->world() : nullptr),
      m_effectConfig(std::move(config)) {}

std::shared_ptr<EffectHandle> EffectHandle::Create(GameEntity* host, std::shared_ptr<const EntityEffectConfig> config,
                                                   const InvokeContext& activating) {
  return fw::MakePooled<EffectHandle>(host, std::move(config), activating);
}

GameEntity* EffectHandle::hostEntity() const {
  GameEntity* host = m_hostEntity.Get();
  return host && !host->isDestried() ? host : nullptr;
}

void EffectHandle::Remove() {
  GameEntity* host = hostEntity();
  EffectManager* manager = host ? host->FindEffectManager() : nullptr;
  if (manager == nullptr) return;
  // Subscribers may drop the last other reference to this handle.
  const auto self = shared_from_this();
  if (manager->RemoveEffect(this)) OnRemoveEvent.Invoke(this);
}

void EffectHandle::SetDuration(float duration) {
  if (autoDisableTask.IsValid()) {
    autoDisableTask.ResetTime(duration);
    return;
  }
  GameEntity* host = hostEntity();
  Timer* timer = host ? host->timer() : nullptr;
  if (timer == nullptr) return;
  // Weak: a pending duration neither keeps the effect alive nor reaches a freed one.
  autoDisableTask = timer->AddDelayAction(duration, 0.0f, [weak = weak_from_this()] {
    if (auto handle = weak.lock()) handle->Remove();
  });
}

void EffectHandle::AddEffect(std::unique_ptr<EffectItemIns> instance) {
  m_hasItemList = true;
  // An item that ended itself while it activated comes in inactive.
  if (!instance->actived) MaySweep();
  m_effectsIns.push_back(std::move(instance));
}

void EffectHandle::MaySweep() const {
  if (m_manager) m_manager->MarkSweepDue();
}

void EffectHandle::AddChild(const std::shared_ptr<EffectHandle>& child) { m_children.push_back(child); }

void EffectHandle::RemoveFromParent() {
  const auto parent = m_parentWeak.lock();
  if (!parent) return;
  std::erase_if(parent->m_children, [this](const std::shared_ptr<EffectHandle>& c) { return c.get() == this; });
}

void EffectHandle::RemoveChildren() {
  if (m_children.empty()) return;
  const ScratchSnapshot<std::shared_ptr<EffectHandle>> snapshot(m_children);
  for (const auto& child : snapshot) child->Remove();
}

void EffectHandle::DisableEffect() {
  if (!isActived) return;
  isActived = false;
  const auto self = shared_from_this();
  if (m_effectConfig) {
    m_effectConfig->finishAction.RunActions(context);
    RemoveEntityEffectConfigClient();
  }
  // Taken out first: a hook that reaches this handle finds no instances.
  EffectItemList instances = std::move(m_effectsIns);
  m_effectsIns.clear();
  // No items left: a handle still listed now reads as ended.
  MaySweep();
  for (const auto& instance : instances) {
    if (instance->actived) GuardedDisable(context, [&] { instance->Disable(); });
  }
  // Kept until the handle goes: an item's own event handler may be what
  // removed this effect, and it is still running on the instance.
  for (auto& instance : instances) m_retiredIns.push_back(std::move(instance));
  m_parentWeak.reset();
  m_children.clear();
  // The context named this handle as its effect; letting go ends the cycle.
  context.SetCurrentEffect(nullptr);
}

void EffectHandle::ReActiveEffect() {
  for (const auto& instance : m_effectsIns) {
    // Active() does nothing when the disable hook switched the item back on.
    GuardedDisable(context, [&] {
      instance->Disable();
      instance->Active();
    });
  }
}

void EffectHandle::RemoveEntityEffectConfigClient() {
  platform::engine::GameObject* shown = vfx.Get();
  vfx = nullptr;
  RepresentWorld* view = m_world ? m_world->view() : nullptr;
  if (shown == nullptr || view == nullptr || !m_effectConfig || !m_effectConfig->vfx) return;
  view->RemoveEffectVfx(*shown, *m_effectConfig->vfx);
}

bool EffectHandle::AllItemsInactive() const {
  if (!m_hasItemList) return false;
  for (const auto& instance : m_effectsIns) {
    if (instance->actived) return false;
  }
  return true;
}

}  // namespace GameLogic
