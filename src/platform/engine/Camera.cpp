/*
 * Looks up cameras through the running engine and maps points between world, screen and viewport.
 * Mappings that involve the world build a CameraView of this camera for each call and leave the
 * projection to it; those between viewport and screen are plain scaling by the pixel size.
 */
#include "platform/engine/Camera.h"

#include <cmath>
#include <cstring>

#include "platform/engine/CameraView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

// The angle is halved and turned to radians in float, and the tangent is taken in double: 60
// degrees gives tan 30°, about 0.577.
float CameraTanHalf(float fieldOfViewDegrees) {
  return static_cast<float>(std::tan(static_cast<double>(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f)));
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
  // Emptied before the engine is looked up, so without an engine the caller gets an empty list
  // rather than the previous one.
  out.clear();
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
    if (camera->isActiveAndEnabled()) out.push_back(camera);
  }
}

float Camera::TanHalf() const {
  std::uint32_t bits;
  std::memcpy(&bits, &fieldOfView, sizeof bits);
  // `fieldOfView` is a public field that can change without notice, so the cached value is checked
  // against it on each call. Comparing bits lets even a NaN angle match itself. The flag is needed
  // because an angle of 0 has the same bits as the initial `tanHalfOf_`.
  if (!tanHalfKnown_ || bits != tanHalfOf_) {
    tanHalf_ = CameraTanHalf(fieldOfView);
    tanHalfOf_ = bits;
    tanHalfKnown_ = true;
  }
  return tanHalf_;
}

float Camera::aspect() const {
  // 1920 by 1080 gives about 1.78; a height of 0 or less gives 1 instead of a division by zero.
  return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return CameraView(*this).WorldToViewportPoint(world); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return CameraView(*this).WorldToScreenPoint(world); }

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  // The middle of the viewport (0.5, 0.5) is (960, 540) on a 1920 by 1080 screen; z passes through
  // unchanged.
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return CameraView(*this).ScreenToWorldPoint(screen); }

Ray Camera::ScreenPointToRay(Vector3 screen) const { return CameraView(*this).ScreenPointToRay(screen); }

std::string Camera::ReportState() const {
  // Shows only the size that the current projection uses.
  std::string out = orthographic ? "orthographic size=" + ShortestNumber(orthographicSize)
                                 : "perspective fov=" + ShortestNumber(fieldOfView);
  out += " pixels=" + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight());
  return out;
}

}  // namespace platform::engine
