// The scene camera and its fixed-width adapter. MainCamera registers the
// scene's camera process-wide (sceneCamera): the first one survives scene
// loads, and the camera object of each later scene replaces it, destroying
// the older object. At each active-scene change the kept camera returns to
// `initPosition`. CameraFixWidth keeps `fixWidth` pixels of the art (at
// `pixelToUnits` per world unit) in view whatever the screen's aspect.
// Engine components; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace ui {

class MainCamera : public platform::engine::Component {
 public:
  platform::engine::Vector3 initPosition;

  // The registered scene camera, or none once its object went.
  static platform::engine::Camera* sceneCamera() { return s_sceneCamera.Get(); }
  static bool isDontDestroy() { return s_isDontDestroy; }
  float initSize() const { return m_initSize; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnActiveSceneChanged();

  static inline platform::engine::ObjectRef<platform::engine::Camera> s_sceneCamera;
  static inline bool s_isDontDestroy = false;
  float m_initSize = 0.0f;
  int m_sceneChanged = 0;
};

class CameraFixWidth : public platform::engine::Component {
 public:
  int fixWidth = 0;
  bool asMinimum = false;
  int pixelToUnits = 100;
  platform::engine::ObjectRef<platform::engine::Camera> fixedCamera;
  float fixedUnitSize = 0.0f;

  // Size = fixedUnitSize / (screen width / screen height); with asMinimum the
  // camera only widens. Nothing without a camera or with a width or unit
  // that is not positive.
  void AdaptOrthographicSize();

 protected:
  // The unit size is a whole number of units halved: 1080 at 100 gives 5.
  void Start() override;
};

}  // namespace ui

FW_TYPE_KEY(ui::MainCamera, "MainCamera");
FW_TYPE_KEY(ui::CameraFixWidth, "CameraFixWidth");
