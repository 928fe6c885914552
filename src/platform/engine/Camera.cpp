#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

namespace {

float TanHalf(float fieldOfViewDegrees) {
  return static_cast<float>(std::tan(static_cast<double>(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f)));
}

// Camera space: the camera's position and rotation undone (its scale plays no
// part). The pose is read before the point is touched: the point then stays
// in registers instead of going through memory around each call.
Vector3 ToView(const Transform& t, Vector3 world) {
  const Quaternion rotation = t.rotation();
  const Vector3 position = t.position();
  const Quaternion back{-rotation.x, -rotation.y, -rotation.z, rotation.w};
  return back * Vector3(world.x - position.x, world.y - position.y, world.z - position.z);
}
Vector3 FromView(const Transform& t, Vector3 view) {
  const Quaternion rotation = t.rotation();
  const Vector3 position = t.position();
  const Vector3 turned = rotation * view;
  return Vector3(position.x + turned.x, position.y + turned.y, position.z + turned.z);
}

}  // namespace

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

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = ToView(transform(), world);
  float halfHeight = orthographicSize;
  if (!orthographic) halfHeight = v.z * TanHalf(fieldOfView);
  const float halfWidth = halfHeight * aspect();
  if (halfHeight == 0.0f || halfWidth == 0.0f) return {0.5f, 0.5f, v.z};
  return {(v.x / halfWidth + 1.0f) * 0.5f, (v.y / halfHeight + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 viewport = ScreenToViewportPoint(screen);
  float halfHeight = orthographicSize;
  if (!orthographic) halfHeight = screen.z * TanHalf(fieldOfView);
  const float halfWidth = halfHeight * aspect();
  const Vector3 view((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, screen.z);
  return FromView(transform(), view);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  Vector3 direction = transform().forward();
  if (!orthographic) {
    direction = nearPoint - transform().position();
    const float length = direction.Magnitude();
    direction = length > 0.0f ? direction * (1.0f / length) : transform().forward();
  }
  return {nearPoint, direction};
}

std::string Camera::ReportState() const {
  std::string out = orthographic ? "orthographic size=" + ShortestNumber(orthographicSize)
                                 : "perspective fov=" + ShortestNumber(fieldOfView);
  out += " pixels=" + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight());
  return out;
}

}  // namespace platform::engine
