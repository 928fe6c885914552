/*
 * Registers its object's camera as the process-wide scene camera and keeps that object across
 * scene loads. Awake retires the earlier camera, takes its place and subscribes to active-scene
 * changes, and OnDestroy ends that subscription. CameraFixWidth separately derives an orthographic
 * size from the screen's aspect, once at Start and again on each call of its adapter.
 */
#include "ui/MainCamera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace ui {

using platform::engine::Camera;
using platform::engine::Engine;

void MainCamera::Awake() {
  // The camera of the previous scene gives way to this scene's.
  if (Camera* previous = s_sceneCamera.Get(); previous && s_isDontDestroy && previous->gameObject() != gameObject()) {
    platform::engine::Object::Destroy(previous->gameObject());
  }
  Camera* camera = GetComponent<Camera>();
  // Overwritten only after the earlier object was handed to Destroy, since this reference is the
  // one way to reach it.
  s_sceneCamera = camera;
  if (camera) {
    m_initSize = camera->orthographicSize;
    camera->renderType = platform::engine::CameraRenderType::Base;
  }
  gameObject()->SetTag(Camera::kMainCameraTag);
  if (Engine* engine = Engine::Current()) {
    // The callback holds an object reference, not a bare `this`, so a call after the component is
    // gone does nothing.
    platform::engine::ObjectRef<MainCamera> self(this);
    m_sceneChanged = engine->AddActiveSceneChanged([self](platform::engine::Scene*, platform::engine::Scene*) {
      if (MainCamera* camera = self.Get()) camera->OnActiveSceneChanged();
    });
  }
  platform::engine::Object::KeepOnLoad(gameObject());
  s_isDontDestroy = true;
}

void MainCamera::OnActiveSceneChanged() {
  if (!gameObject()) return;
  transform().SetPosition(initPosition);
}

void MainCamera::OnDestroy() {
  if (Engine* engine = Engine::Current(); engine && m_sceneChanged != 0) engine->RemoveActiveSceneChanged(m_sceneChanged);
  m_sceneChanged = 0;
}

void CameraFixWidth::Start() {
  if (fixWidth > 0 && pixelToUnits > 0) fixedUnitSize = static_cast<float>(fixWidth / pixelToUnits) * 0.5f;
  fixedCamera = GetComponent<Camera>();
  if (Camera* camera = fixedCamera.Get(); camera && camera->orthographic) AdaptOrthographicSize();
}

void CameraFixWidth::AdaptOrthographicSize() {
  Camera* camera = fixedCamera.Get();
  const int width = platform::engine::Screen::width();
  const int height = platform::engine::Screen::height();
  if (!camera || fixWidth <= 0 || pixelToUnits <= 0 || width <= 0 || height <= 0) return;
  // With a unit size of 5, a 1920x1080 screen gives 5 / 1.778 = 2.81 and a 1080x1920 one 5 /
  // 0.5625 = 8.89.
  const float size = fixedUnitSize / (static_cast<float>(width) / static_cast<float>(height));
  if (!asMinimum || size > camera->orthographicSize) camera->orthographicSize = size;
}

}  // namespace ui
