// A scene component that loads a named scene, at once when it starts if
// `autoRun` is set, or when GotoScene is called (by a button or a script).
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace view {

class GotoBuildinScene : public platform::engine::Component {
 public:
  bool autoRun = false;
  std::string scene;

  // Loads `scene` asynchronously; nothing for an empty name.
  void GotoScene();

  std::string TypeName() const override { return "GotoBuildinScene"; }

 protected:
  void Start() override {
    if (autoRun) GotoScene();
  }
};

}  // namespace view
