#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/CameraView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

namespace {

float TanHalf(float fieldOfViewDegrees) {
  return static_cast<float>(std::tan(static_cast<double>(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f)));
}

}  // namespace

// Camera space: the camera's position and rotation undone (its scale plays no
// part). The transform is read once: each read checks its cached placement.
CameraView::CameraView(const Camera& camera) {
  const Transform& t = camera.transform();
  position_ = t.position();
  rotation_ = t.rotation();
  inverseRotation_ = Inverse(rotation_);
  const int width = camera.pixelWidth();
  const int height = camera.pixelHeight();
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  // As aspect() works it out.
  aspect_ = height > 0 ? width_ / height_ : 1.0f;
  orthographic_ = camera.orthographic;
  orthographicSize_ = camera.orthographicSize;
  if (!orthographic_) tanHalf_ = TanHalf(camera.fieldOfView);
  nearClipPlane_ = camera.nearClipPlane;
}

Vector3 CameraView::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = inverseRotation_ * (world - position_);
  const float halfHeight = HalfHeight(v.z);
  const float halfWidth = halfHeight * aspect_;
  if (halfHeight == 0.0f || halfWidth == 0.0f) return {0.5f, 0.5f, v.z};
  return {(v.x / halfWidth + 1.0f) * 0.5f, (v.y / halfHeight + 1.0f) * 0.5f, v.z};
}

Vector3 CameraView::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 viewport = ScreenToViewportPoint(screen);
  const float halfHeight = HalfHeight(screen.z);
  const float halfWidth = halfHeight * aspect_;
  const Vector3 view((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, screen.z);
  return position_ + rotation_ * view;
}

Ray CameraView::ScreenPointToRay(Vector3 screen) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
  // What Transform::forward composes from the same rotation.
  const Vector3 forward = rotation_ * Vector3(0, 0, 1);
  Vector3 direction = forward;
  if (!orthographic_) {
    direction = nearPoint - position_;
    const float length = direction.Magnitude();
    direction = length > 0.0f ? direction * (1.0f / length) : forward;
  }
  return {nearPoint, direction};
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
    if (camera->enabled() && camera->gameObject()->CompareTag(kMainCameraTag)) return camera;
  }
  return nullptr;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
    if (camera->isActiveAndEnabled()) out.push_back(camera);
  }
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const {
  return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return CameraView(*this).WorldToViewportPoint(world); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return CameraView(*this).WorldToScreenPoint(world); }

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return CameraView(*this).ScreenToWorldPoint(screen); }

Ray Camera::ScreenPointToRay(Vector3 screen) const { return CameraView(*this).ScreenPointToRay(screen); }

std::string Camera::ReportState() const {
  std::string out = orthographic ? "orthographic size=" + ShortestNumber(orthographicSize)
                                 : "perspective fov=" + ShortestNumber(fieldOfView);
  out += " pixels=" + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight());
  return out;
}

}  // namespace platform::engine
