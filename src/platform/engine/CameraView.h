// A camera's placement and projection read once, for several points mapped
// through it in a row (a point to the screen and back onto a canvas). The
// camera's own mappings run through it, so both give the same bits; it is
// right only while the camera, its transform and the screen stay as they were
// when it was taken. Main thread only.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"

namespace platform::engine {

class CameraView {
 public:
  explicit CameraView(const Camera& camera);

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
  Vector3 ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * width_, viewport.y * height_, viewport.z};
  }
  Vector3 ScreenToViewportPoint(Vector3 screen) const { return {screen.x / width_, screen.y / height_, screen.z}; }
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector3 screen) const;

 private:
  // Half the visible height at a distance along the view axis.
  float HalfHeight(float distance) const { return orthographic_ ? orthographicSize_ : distance * tanHalf_; }

  Vector3 position_;
  Quaternion rotation_;
  Quaternion inverseRotation_;
  float width_ = 1.0f;
  float height_ = 1.0f;
  float aspect_ = 1.0f;
  bool orthographic_ = true;
  float orthographicSize_ = 0.0f;
  float tanHalf_ = 0.0f;
  float nearClipPlane_ = 0.0f;
};

}  // namespace platform::engine
