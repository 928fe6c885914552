// The effect items that change their host agent's abilities or its choice of
// enemy while their effect is active: give an ability a release priority,
// block an ability's release, teach an ability (and run actions after its
// finished releases), and taunt (lock the agent's enemy). Each item is a
// read-only record; its instance remembers what it applied, so that
// disabling undoes exactly that, and an activation that applied nothing
// undoes nothing. Abilities and agents are held weakly. Main thread only.
#pragma once

#include <cstdint>

#include "battle/actions/AbilitySelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/effects/EffectHandle.h"

namespace GameLogic {

class AppointedAbilityEffect : public IEntityEffectItem {
 public:
  AbilitySelector ability;
  std::int32_t releasablePriority = 0;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
    v("releasablePriority", self.releasablePriority);
  }
};

class DisableAbilityEffect : public IEntityEffectItem {
 public:
  AbilitySelector ability;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
  }
};

// Disabling removes the ability from the host, whether this item taught it
// or found it already learned.
class LearnAbilityEffect : public IEntityEffectItem {
 public:
  fw::AssetRef<ReleasableAbilityConfigAsset> ability;
  // 1-based, into the context's config variables, when `ability` is empty.
  std::int32_t index = 0;
  std::int32_t releasablePriority = 0;
  bool disableRelease = false;
  // Run in the effect's context after each finished release of an ability
  // this item taught.
  ActionSetConfig affterReleaseActions;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
    v("index", self.index);
    v("releasablePriority", self.releasablePriority);
    v("disableRelease", self.disableRelease);
    v("affterReleaseActions", self.affterReleaseActions);
  }
};

class TauntEffect : public IEntityEffectItem {
 public:
  AgentSelector target;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
  }
};

}  // namespace GameLogic
