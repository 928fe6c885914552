// The pointer's input module: one pointer (a mouse or a finger) whose down,
// move, up and wheel are each handled at once as one frame of the module,
// through the current event system's raycast: enter and exit up the
// hierarchy, press, potential drag, drag past the event system's threshold,
// click, drop and end of drag. It keeps its objects by reference, so a
// handler may destroy any of them. Tests, benchmarks and the sample flow
// drive it; main thread only.
#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"

namespace platform::gui {

class PointerInput {
 public:
  static void PointerDown(Vector2 screen);
  static void PointerMove(Vector2 screen);
  static void PointerUp(Vector2 screen);
  // The wheel at the pointer's last position.
  static void Scroll(Vector2 delta);
  // Forgets the press, the hovered objects and the position.
  static void Reset();

  // The event data as the last handled step left it.
  static const PointerEventData& data();
  static bool isPressed();
  // What the raycast found first at the last position, or null.
  static engine::GameObject* currentHit();
};

}  // namespace platform::gui
