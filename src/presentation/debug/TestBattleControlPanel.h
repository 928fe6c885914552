// A test panel for a battle scene: a button that kills every agent of the
// running battle, one that switches the game between single and double speed
// (time scale and fixed-tick repetitions together), and a volume slider that
// changes nothing. A component on the panel's object; main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/Widgets.h"

namespace view {

class TestBattleControlPanel : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::gui::Button> killAllButton;
  platform::engine::ObjectRef<platform::gui::Button> speedButton;
  platform::engine::ObjectRef<platform::gui::Slider> audioVolumSlider;

  // Every agent of the running battle dies, without a killer.
  void KillAll();
  // Time scale 1 when above 1, else 2; the battle repeats each tick that many
  // times; the speed button's "Text" child shows "X" and the scale.
  void TurnSpeed();

  std::string TypeName() const override { return "TestBattleControlPanel"; }

 protected:
  void Start() override;
};

}  // namespace view
