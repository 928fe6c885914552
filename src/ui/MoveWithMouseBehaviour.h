// Settings that content objects carry for moving with the mouse; the
// component has no behaviour of its own. Engine component; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace ui {

class MoveWithMouseBehaviour : public platform::engine::Component {
 public:
  // The engine's key code of the key that enables the move.
  int keyCode = 0;
  float speed = 0.0f;
  bool lockX = false;
  bool lockY = false;
  bool lockZ = false;
};

}  // namespace ui

FW_TYPE_KEY(ui::MoveWithMouseBehaviour, "MoveWithMouseBehaviour");
