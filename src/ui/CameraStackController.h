// The UI's cameras: InitCanvasCamera gives the root canvas this object's
// camera; CameraStackController puts an overlay camera on the stack of the
// scene camera's base camera (or the scene's overlays on its own), the
// stack kept in ascending `priority`, equal priorities in the order they
// joined. Engine components; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"

namespace ui {

class InitCanvasCamera : public platform::engine::Component {
 public:
  void SetCanavasCamera();
  void InitCameraSize() {}

 protected:
  void Start() override { SetCanavasCamera(); }
};

class CameraStackController : public platform::engine::Component {
 public:
  int priority = 0;

  // priority of a - priority of b; a camera without a controller counts 0.
  static int SortCamera(const platform::engine::Camera* a, const platform::engine::Camera* b);

 protected:
  void Awake() override;
};

}  // namespace ui

FW_TYPE_KEY(ui::InitCanvasCamera, "InitCanvasCamera");
FW_TYPE_KEY(ui::CameraStackController, "CameraStackController");
