// Small operations on scene objects shared by the framework and the presentation.
// Main thread.
#pragma once

#include "platform/engine/GameObject.h"

class SceneNodeUtil {
 public:
  // Marks the object so that it is never saved, in the editor or in a build.
  static void MakeTempObject(platform::engine::Object& obj) {
    obj.SetHideFlags(platform::engine::HideFlags::DontSaveInEditor | platform::engine::HideFlags::DontSaveInBuild);
  }

  // The object's component of type T, added when it has none.
  template <class T>
  static T* GetOrAddComponent(platform::engine::GameObject& obj) {
    if (T* existing = obj.GetComponent<T>()) return existing;
    return obj.AddComponent<T>();
  }
};
