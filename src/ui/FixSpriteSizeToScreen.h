// Makes the sprite on its object cover the main camera's view: sliced at the
// view's height with its texture's aspect, placed at the camera (or offset
// from it by the object's own x and y). Once, when it starts; nothing
// without a main camera. Engine component; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace ui {

class FixSpriteSizeToScreen : public platform::engine::Component {
 public:
  bool XYToOffset = false;

  void FitSize();

 protected:
  void Start() override { FitSize(); }
};

}  // namespace ui

FW_TYPE_KEY(ui::FixSpriteSizeToScreen, "FixSpriteSizeToScreen");
