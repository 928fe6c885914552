// The presentation's scene-object helpers. Main thread.
#pragma once

#include "framework/text/Log.h"
#include "framework/data/SceneNodeUtil.h"
#include "platform/engine/Time.h"

namespace view {

class UtilsExtend {
 public:
  // As SceneNodeUtil's, but a missing object is logged (with the time since
  // start-up) and gives none.
  template <class T>
  static T* GetOrAddComponent(platform::engine::GameObject* obj) {
    if (!obj) {
      if (auto* log = fw::Log::Error()) {
        log->Put("GetOrAddComponent: the scene object is missing {0}", platform::engine::Time::realtimeSinceStartup());
      }
      return nullptr;
    }
    return SceneNodeUtil::GetOrAddComponent<T>(*obj);
  }
};

}  // namespace view
