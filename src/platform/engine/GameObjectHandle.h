// A script's handle to a scene object or template: it never owns the object,
// and using it once the object is gone raises (std::runtime_error, which the
// script layer turns into a Lua error). Any library that hands objects to the
// scripts shares this one type, so that every binding of the object's class
// extends the same one. Main thread only.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

struct GameObjectHandle {
  ObjectRef<GameObject> ref;
  // Raises std::runtime_error once the object is gone.
  GameObject& Get() const;
};

}  // namespace platform::engine
