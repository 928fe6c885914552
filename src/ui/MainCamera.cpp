#include "ui/MainCamera.h"

#include "platform/engine/GameObject.h"

namespace ui {

void MainCamera::Awake() { s_camera = GetComponent<platform::engine::Camera>(); }

void MainCamera::OnDestroy() {
  if (s_camera.Get() == GetComponent<platform::engine::Camera>()) s_camera = nullptr;
}

void CameraFixWidth::AdaptOrthographicSize() {
  auto* camera = GetComponent<platform::engine::Camera>();
  const int width = platform::engine::Screen::width();
  const int height = platform::engine::Screen::height();
  if (!camera || !(fixedWidth > 0.0f) || !(pixelToUnit > 0.0f) || width <= 0 || height <= 0) return;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float size = fixedWidth / pixelToUnit * 0.5f / aspect;
  if (asMinimum && size <= camera->orthographicSize) return;
  camera->orthographicSize = size;
}

}  // namespace ui
