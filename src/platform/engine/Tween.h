// A linear tween of one float over scaled game time: each frame, after the
// Update pass, the value moves along the straight line from its start to its
// end and is handed to the setter; the last step hands over the end exactly.
// A tween bound to an object stops when that object goes. A tween holds one
// frame hook of the current engine, removed when it ends or is killed.
// Main thread only.
#pragma once

#include <functional>

namespace platform::engine {

class Object;

class Tween {
 public:
  // Starts a tween of `duration` seconds; 0 or less sets `to` at once and
  // gives 0. Otherwise the id, for Kill. 0 without an engine.
  static int To(Object* owner, float from, float to, float duration, std::function<void(float)> set);
  // Stops the tween where it is; unknown or ended ids are ignored.
  static void Kill(int id);
};

}  // namespace platform::engine
