// The battle scene's camera and its fixed-width adapter. MainCamera marks the
// camera of the battle scene: while its object lives, sceneCamera() is the
// Camera on that object (the last one to wake wins). CameraFixWidth keeps a
// fixed width of the world in view whatever the screen's aspect. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace ui {

class MainCamera : public platform::engine::Component {
 public:
  // The scene camera, or none.
  static platform::engine::Camera* sceneCamera() { return s_camera.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline platform::engine::ObjectRef<platform::engine::Camera> s_camera;
};

class CameraFixWidth : public platform::engine::Component {
 public:
  // The width to keep in view, in pixels of the art, and the art's pixels per world unit.
  float fixedWidth = 1920.0f;
  float pixelToUnit = 100.0f;
  // Only ever enlarge the size.
  bool asMinimum = false;

  // Sets the camera's size to half the fixed width in units divided by the
  // screen's aspect (width / height). Nothing without a camera on this
  // object or with a width, unit or screen that is not positive.
  void AdaptOrthographicSize();
};

}  // namespace ui

FW_TYPE_KEY(ui::MainCamera, "MainCamera");
FW_TYPE_KEY(ui::CameraFixWidth, "CameraFixWidth");
