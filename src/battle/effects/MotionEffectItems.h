// Effect items that move their host or change how the scene moves things: the
// host follows an entity (`TrackTargetEffect`, `MoveWithEffect`) and the
// scene's wind blows one way while the effect lasts (`SceneWindBuffEffect`).
// Records are read-only and shared; instances undo what they started when
// they are disabled. Main thread only.
#pragma once

#include <memory>

#include "battle/actions/Selectors.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic {

// The host agent follows the chosen entity up to `stopDistance`.
class TrackTargetEffect : public IEntityEffectItem {
 public:
  EntitySelector target;
  float stopDistance = 0.0f;

  class EffectIns : public EffectItemIns {
   public:
    void OnActive() override;
    void OnDisable() override;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("stopDistance", self.stopDistance);
  }
};

// The same behaviour under its other authored name.
class MoveWithEffect : public TrackTargetEffect {};

class SceneWindBuffEffect : public IEntityEffectItem {
 public:
  SceneDirection windDirectionTo = SceneDirection::None;

  class EffectIns : public EffectItemIns {
   public:
    void OnActive() override;
    // Back to None, whatever blew before.
    void OnDisable() override;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("windDirectionTo", self.windDirectionTo);
  }
};

}  // namespace GameLogic
