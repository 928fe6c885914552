// One active effect on an entity (EffectHandle) and the running instance of one
// of its items (EffectItemIns). The entity's EffectManager lists the handle
// while it is active and owns it through a shared pointer; contexts, duration
// tasks, buffs and other effects keep shared pointers too, so a removed handle
// stays a valid, inert object (unlisted, inactive, no items, no links) for as
// long as anyone holds it. A handle owns its item instances and its context;
// `parent` and `children` are non-owning links. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/effects/EffectConfig.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/Timer.h"
#include "framework/containers/BlockPool.h"
#include "framework/events/Delegate.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

class AgentEntity;
class EffectHandle;
class EffectManager;
class GameWorld;

// Items come and go with every buff: their blocks are recycled.
class EffectItemIns : public fw::Pooled {
 public:
  virtual ~EffectItemIns() = default;

  // The handle owns the instance, so it outlives it.
  EffectHandle* effectHandle = nullptr;
  const IEntityEffectItem* effectConfig = nullptr;
  bool actived = false;

  GameEntity* hostEntity() const;
  AgentEntity* hostAgent() const;
  // The host's world, also while the host is being disposed; null without a handle.
  GameWorld* hostWorld() const;
  const InvokeContext& context() const;

  // When inactive: marked active, then OnActive.
  void Active();
  // When active: marked inactive, then OnDisable. An item ends its own effect
  // early this way; the next sweep removes the effect once no item is active.
  // Only these two change `actived`, so that the handle's manager hears of
  // every item that ends.
  void Disable();

  virtual void OnActive() = 0;
  virtual void OnDisable() = 0;
};

// A handle's items, in pooled storage: handles are made and ended all battle long.
using EffectItemList = std::vector<std::unique_ptr<EffectItemIns>, fw::PoolAllocator<std::unique_ptr<EffectItemIns>>>;

class EffectHandle : public std::enable_shared_from_this<EffectHandle> {
 public:
  // Subscribers are called once, when the effect is removed through Remove().
  // Main thread only, like the handle, so the list takes no lock.
  fw::LocalMulticastDelegate<void(EffectHandle*)> OnRemoveEvent;

  // The child context is made here. Its current effect is set only when the
  // handle activates: the context then holds the handle, a cycle that only
  // disabling ends, so a handle that never activates must not be in one.
  EffectHandle(GameEntity* host, std::shared_ptr<const EntityEffectConfig> config, const InvokeContext& context);
  static std::shared_ptr<EffectHandle> Create(GameEntity* host, std::shared_ptr<const EntityEffectConfig> config,
                                              const InvokeContext& context);

  // The host while it exists and is not disposed.
  GameEntity* hostEntity() const;
  // The world the host was made in, kept after the host is gone.
  GameWorld* world() const { return m_world; }
  InvokeContext context;
  const std::shared_ptr<const EntityEffectConfig>& effectConfig() const { return m_effectConfig; }
  bool isActived = false;
  const EffectItemList& effectsIns() const { return m_effectsIns; }
  // Whether an item instance was ever added (the sweep keeps handles without).
  bool hasItemList() const { return m_hasItemList; }
  // The played visual; empty without a view.
  platform::engine::ObjectRef<platform::engine::GameObject> vfx;
  // Null once the parent is gone.
  std::shared_ptr<EffectHandle> parent() const { return m_parentWeak.lock(); }
  const std::vector<std::shared_ptr<EffectHandle>>& children() const { return m_children; }
  Timer::TaskHandle autoDisableTask;
  // Listed in its host's manager.
  bool isListed() const { return m_listed; }

  // Through the host's existing manager; announces when that removed it.
  void Remove();
  // Restarts a pending duration, else schedules Remove() once on the host's timer.
  void SetDuration(float duration);
  float GetLeftDuration() const { return autoDisableTask.GetLeftTime(); }
  bool IsValid() const { return hostEntity() != nullptr && isActived; }
  void AddEffect(std::unique_ptr<EffectItemIns> instance);
  void AddChild(const std::shared_ptr<EffectHandle>& child);
  void SetParent(const std::shared_ptr<EffectHandle>& parent) { m_parentWeak = parent; }
  void RemoveFromParent();
  // Remove() on each child, over a snapshot.
  void RemoveChildren();
  void DisableEffect();
  void ReActiveEffect();
  void RemoveEntityEffectConfigClient();

  // True when every instance is inactive and there was at least one: the
  // sweep's test, cheap and without side effects.
  bool AllItemsInactive() const;

 private:
  friend class EffectManager;
  friend class EffectItemIns;

  // Something that can make AllItemsInactive() true happened: the listing
  // manager sweeps at its next update.
  void MaySweep() const;

  platform::engine::ObjectRef<GameEntity> m_hostEntity;
  GameWorld* m_world = nullptr;
  std::shared_ptr<const EntityEffectConfig> m_effectConfig;
  EffectItemList m_effectsIns;
  // Disabled instances, freed with the handle: whoever holds the handle during
  // a call into one of its items keeps that item alive.
  EffectItemList m_retiredIns;
  bool m_hasItemList = false;
  bool m_listed = false;
  // The manager listing the handle, told by MaySweep; null while unlisted.
  EffectManager* m_manager = nullptr;
  // The parent keeps its children alive through its list; the child holds its
  // parent weakly, so a tie never forms a cycle.
  std::weak_ptr<EffectHandle> m_parentWeak;
  std::vector<std::shared_ptr<EffectHandle>> m_children;
};

}  // namespace GameLogic
