// A motion that an effect item started, held past the call that started it.
// The entity's movement control owns the motion and may free it without a word
// (when the control itself ends with its entity), so the item holds it by the
// motion's life and reads null once it is freed. Main thread only.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "battle/agents/MotionBehavior.h"

namespace GameLogic {

template <class T>
class MotionRef {
  static_assert(std::is_base_of_v<MotionBehavior, T>);

 public:
  MotionRef() = default;
  explicit MotionRef(T* motion) : m_motion(motion), m_life(motion ? ScriptLife(*motion) : nullptr) {}
  T* Get() const { return m_life.expired() ? nullptr : m_motion; }

 private:
  T* m_motion = nullptr;
  std::weak_ptr<const void> m_life;
};

// Ends the held motion without its finish list, when it still exists, and forgets it.
template <class T>
void DestroyMotion(MotionRef<T>& ref) {
  if (T* motion = std::exchange(ref, MotionRef<T>()).Get()) motion->Destroy();
}

}  // namespace GameLogic
