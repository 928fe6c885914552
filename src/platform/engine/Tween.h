// A linear tween of one float over scaled game time: each frame, after the
// Update pass, the value moves along the straight line from its start to its
// end and is handed to the setter; the last step hands over the end exactly.
// A tween bound to an object stops when that object goes. A tween holds one
// frame hook of the current engine, removed when it ends or is killed.
// Running tweens are listed so that all can be killed at once; the first
// tween makes the tweening library's holder, a kept object carrying its own
// component (TweenHolder), which teardowns that clear kept objects spare.
// Main thread only.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace platform::engine {

class Object;
class GameObject;

// The tweening library's own component, on its kept holder object.
class TweenHolder : public Component {};

class Tween {
 public:
  // Starts a tween of `duration` seconds; 0 or less sets `to` at once and
  // gives 0. Otherwise the id, for Kill. 0 without an engine.
  static int To(Object* owner, float from, float to, float duration, std::function<void(float)> set);
  // The same, with `onComplete` called after the end is handed over (at once
  // for a duration of 0 or less; never for a tween killed or whose owner went).
  static int To(Object* owner, float from, float to, float duration, std::function<void(float)> set,
                std::function<void()> onComplete);
  // Ends every running tween bound to `owner` now: each hands over its end and
  // runs its completion. Answers how many there were.
  static int Complete(const Object* owner);
  // Stops the tween where it is; unknown or ended ids are ignored.
  static void Kill(int id);
  // Stops every running tween; with `complete`, each first hands over its end.
  // Answers how many were running.
  static int KillAll(bool complete);
  // Drops the records kept for reuse (none are kept here); counted.
  static void ClearCachedTweens();
  static int clearCachedTweensCount();
  // Kills every tween; with `destroy`, the kept records go too. The holder
  // stays: it is what the library runs on.
  static void Clear(bool destroy);
  static int RunningCount();
  // The holder object while it exists.
  static GameObject* holder();
};

}  // namespace platform::engine
