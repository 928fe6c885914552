// The effect item that shows a visual effect for as long as its effect is
// active: played at the selected point, turned to the selected direction, and
// handed back to the view's pool when the effect ends. The selectors run in
// every battle, presented or not, so the view never changes what the battle
// draws; the visual needs the world's view, which is empty headless.
#pragma once

#include <memory>

#include "battle/actions/Selectors.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectHandle.h"
#include "platform/engine/Object.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class VfxEffect : public IEntityEffectItem {
 public:
  view::RepresentAsset vfx;
  PositionSelector position;
  DirectionSelector direction;

  class EffectIns : public EffectItemIns {
   public:
    // The shown object, while it is shown.
    platform::engine::ObjectRef<platform::engine::GameObject> vfx;
    void OnActive() override;
    void OnDisable() override;

   private:
    const VfxEffect& config() const { return static_cast<const VfxEffect&>(*effectConfig); }
  };

  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("vfx", self.vfx);
    v("position", self.position);
    v("direction", self.direction);
  }
};

}  // namespace GameLogic
