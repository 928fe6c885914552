// Tweens: a value (float, Vector2, Vector3 or colour, through a getter and a
// setter) moved from its start to an end over a duration, eased, after a
// delay, looping, paused or killed; and sequences, which play tweens and
// callbacks placed on one timeline. Every running tween is stepped once per
// frame, after the Update pass, on scaled time unless it runs unscaled. A tween
// bound to an object dies with it, without callbacks. Records are pooled:
// once warm, starting and stepping allocate nothing. A Tweener is a handle
// (slot and generation) that goes stale when its tween is killed; every call
// on a stale handle does nothing. The first tween makes the library's holder,
// a kept object carrying TweenHolder, which teardowns that clear kept
// objects spare. Main thread only; tweens die with the engine they ran on.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform::engine {

class Object;
class GameObject;

// The tweening library's own component, on its kept holder object.
class TweenHolder : public Component {};

enum class Ease : int { Linear = 0, OutQuad = 1, InOutSine = 2 };
enum class LoopType : int { Restart = 0, Yoyo = 1 };

// The eased fraction of `t` in [0, 1].
float Evaluate(Ease ease, float t);

class Tweener {
 public:
  Tweener() = default;
  // A handle to the record in `slot` while it has `generation`.
  Tweener(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  // Live: neither killed nor (auto-killed) finished.
  bool IsActive() const;
  // Live, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Stops the tween; with `complete` it first takes its end value and runs
  // its completion callback.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;
  // Jumps to the end as Kill(true) does, but an auto-kill-off tween stays.
  void Complete() const;

  const Tweener& SetEase(Ease ease) const;
  // An authored curve as the ease: the fraction of time maps to its value.
  const Tweener& SetEase(const AnimationCurve& curve) const;
  const Tweener& SetDelay(float seconds) const;
  // -1 loops for ever (one pass inside a sequence).
  const Tweener& SetLoops(int loops, LoopType type = LoopType::Restart) const;
  const Tweener& SetUpdate(bool unscaledTime) const;
  const Tweener& SetAutoKill(bool autoKill) const;
  const Tweener& SetTarget(Object* target) const;
  const Tweener& OnUpdate(std::function<void()> call) const;
  const Tweener& OnComplete(std::function<void()> call) const;
  // The span the tween fills: delay plus every loop (one for endless ones).
  float FullDuration() const;
  float Elapsed() const;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  bool operator==(const Tweener&) const = default;

 protected:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0: no tween
};

// Tweens and callbacks on one timeline. A tween handed to a sequence is
// stepped by it alone from then on, and is killed with it.
class Sequence : public Tweener {
 public:
  Sequence() = default;
  // After what is still left to play (from now, when the sequence is past
  // its end: a kept sequence then plays again).
  const Sequence& Append(const Tweener& tween) const;
  // At the start of the last appended or joined item.
  const Sequence& Join(const Tweener& tween) const;
  const Sequence& Insert(float at, const Tweener& tween) const;
  const Sequence& AppendInterval(float seconds) const;
  const Sequence& AppendCallback(std::function<void()> call) const;

 private:
  friend class Tween;
  explicit Sequence(const Tweener& handle) : Tweener(handle) {}
};

class Tween {
 public:
  // Linear tweens of a float from `from` to `to`, the form the start-up uses:
  // 0 or less sets `to` at once and gives 0; otherwise an id for Kill(int).
  // 0 without an engine.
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

  // Eased (OutQuad by default) tweens from the getter's value when the tween
  // starts (after its delay) to `end`. A null setter gives no tween.
  static Tweener To(Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                    float duration);
  static Tweener To(Object* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                    float duration);
  static Tweener To(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                    float duration);
  static Tweener To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                    float duration);
  // Kept until killed when auto-kill is off; an empty sequence is complete.
  static Sequence NewSequence();

  // A punch of the getter's value (read when the tween starts) by `punch`:
  // at fraction t the offset punch * (1 - t) * s with s = sin(2 pi vibrato t),
  // its negative half-waves times `elasticity`, so it ends where it began.
  // Linear by default.
  static Tweener Punch(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
                       float duration, int vibrato, float elasticity);
  // The object's local rotation turned by `by` Euler degrees, the angles
  // moved as plain numbers from where they stand at the start (so beyond a
  // whole turn). Linear by default; nothing for a null object.
  static Tweener RotateBy(GameObject* object, Vector3 by, float duration);

  // Every tween bound to the target; answers how many.
  static int Kill(Object* target, bool complete = false);
  // Stops every running tween; with `complete`, each first hands over its end.
  // Answers how many were running.
  static int KillAll(bool complete);
  // Drops the records kept for reuse; counted.
  static void ClearCachedTweens();
  static int clearCachedTweensCount();
  // Kills every tween; with `destroy`, the kept records go too. The holder
  // stays: it is what the library runs on.
  static void Clear(bool destroy);
  static int RunningCount();
  // The holder object while it exists.
  static GameObject* holder();
  // Makes `count` records ready, so that the first starts allocate nothing.
  static void Reserve(int count);
};

}  // namespace platform::engine
