// What the drag components share: their script-facing events (handler lists
// that scripts add to and remove from; a failing handler is logged and the
// gesture goes on, so that a script error never leaves a figure half moved),
// the test of the pointer being over UI, and the pointer's x, y distance.
// Main thread only.
#pragma once

#include <cmath>
#include <exception>
#include <string_view>

#include "framework/events/Delegate.h"
#include "framework/text/Log.h"
#include "platform/engine/EngineMath.h"
#include "platform/lua/ScriptObject.h"

namespace body {

template <class Sig>
class DragEvent;

template <class... A>
class DragEvent<void(A...)> : public fw::LocalMulticastDelegate<void(A...)>, public platform::lua::ScriptObject {
 public:
  // `what` names the event in the log line of a failing handler.
  void Raise(std::string_view what, A... args) const {
    try {
      this->Invoke(args...);
    } catch (const std::exception& failure) {
      if (auto* log = fw::Log::Error()) log->Put("{0} handler failed: {1}", what, failure.what());
    }
  }
};

// Whether the pointer is over UI by the current event system: the first
// touch's finger while there is a touch, else the mouse; never without an
// event system.
bool IsPointerOverUI();

inline float PlaneDistance(platform::engine::Vector3 a, platform::engine::Vector3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace body
