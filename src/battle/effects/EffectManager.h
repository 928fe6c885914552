// An entity's active effects: activation with the superposition rules, removal
// with its cascade to tied children, the per-tick sweep of effects whose items
// have all ended, and the view of each effect. A component of the entity
// (GameEntity::buffEffectManager adds it on first use), updated once per tick.
// The manager owns its listed handles; every walk over them runs on a snapshot,
// so hooks may activate and remove effects here and elsewhere during a walk.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/effects/EffectHandle.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/GameEntity.h"
#include "battle/world/SelfUpdate.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class EffectManager : public EntityBehavior, public ISelfUpdate, public platform::lua::ScriptObject {
 public:
  using HandlePtr = std::shared_ptr<EffectHandle>;

  // Null when refused: no or invalid config, dead agent host, or Conflict.
  HandlePtr ActiveEffect(const std::shared_ptr<const EntityEffectConfig>& config, InvokeContext& context,
                         bool removeWithParent = false);
  HandlePtr ActiveEffect(const EntityEffect& effect, InvokeContext& context);
  // With `currentTarget` as the context's target for the call.
  HandlePtr ActiveEffect(const EntityEffect& effect, InvokeContext& context, GameEntity* currentTarget);
  ~EffectManager() override;
  // False when the handle is not listed here. Never announces.
  bool RemoveEffect(EffectHandle* handle);
  // Removes every handle, unannounced.
  void DisableAllEffects();
  void OnUpdate() override;
  // Gated by the sweep: an update without one due does nothing.
  std::uint8_t PassWorkBit() const override { return GameEntity::PassWork::EffectSweep; }

  EffectHandle* FindSameConfigEffect(const EntityEffectConfig* config) const;
  std::int32_t GetEffectCount(const EntityEffectConfig* config) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(m_effectHandles.size()); }
  const std::vector<HandlePtr>& Effects() const { return m_effectHandles; }

  // Plays the config's visual for the handle through the view, when there is one.
  static void ActiveEffectClient(EffectHandle& handle, const EntityEffectConfig& config);

  void DisposeBahevior() override;

 private:
  friend class EffectHandle;

  std::unique_ptr<EffectItemIns> ActiveEffectItem(EffectHandle& handle, const EntityEffectItemConfig& slot,
                                                  const InvokeContext& context);
  // A handle unlisted while it activated: what it applied so far is undone.
  static HandlePtr AbandonActivation(EffectHandle& handle);

  // Also marks the host's pass work, so that the host's pass calls the update.
  void MarkSweepDue();
  // Lists and unlists a handle, with the link it tells of ended items through.
  void List(const HandlePtr& handle);
  static void Unlist(EffectHandle& handle);

  std::vector<HandlePtr> m_effectHandles;
  // Set by the handles whenever one of them may have come to read as ended
  // (an item disabled, added inactive, or the items taken out), cleared when a
  // sweep starts: a listed handle reads as ended only while this is set, so an
  // update without it has nothing to remove.
  bool m_sweepDue = false;
};

}  // namespace GameLogic
