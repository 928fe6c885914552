// A camera's placement and projection read once, for several points mapped
// through it in a row (a point to the screen and back onto a canvas). The
// camera's own mappings run through it, so both give the same bits; it is
// right only while the camera, its transform and the screen stay as they were
// when it was taken. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

// The tangent of half the vertical field of view, as the camera works it out.
float CameraTanHalf(float fieldOfViewDegrees);

// Inline throughout: a conversion runs through several of these in a row, and
// out of line each point went through memory between the steps.
class CameraView {
 public:
  // Camera space: the camera's position and rotation undone (its scale plays
  // no part). The transform is read once: each read checks its cached placement.
  [[gnu::always_inline]] explicit CameraView(const Camera& camera) {
    // Through the object, in line: Component::transform is a call.
    const Transform& t = camera.gameObject()->transform();
    position_ = t.position();
    rotation_ = t.rotation();
    inverseRotation_ = Inverse(rotation_);
    unturned_ = rotation_.x == 0.0f && rotation_.y == 0.0f && rotation_.z == 0.0f && rotation_.w == 1.0f;
    const int width = camera.pixelWidth();
    const int height = camera.pixelHeight();
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    // As aspect() works it out.
    aspect_ = height > 0 ? width_ / height_ : 1.0f;
    orthographic_ = camera.orthographic;
    orthographicSize_ = camera.orthographicSize;
    if (!orthographic_) tanHalf_ = camera.TanHalf();
    nearClipPlane_ = camera.nearClipPlane;
  }

  [[gnu::always_inline]] Vector3 WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = Turn(inverseRotation_, world - position_);
    const float halfHeight = HalfHeight(v.z);
    const float halfWidth = halfHeight * aspect_;
    if (halfHeight == 0.0f || halfWidth == 0.0f) return {0.5f, 0.5f, v.z};
    return {(v.x / halfWidth + 1.0f) * 0.5f, (v.y / halfHeight + 1.0f) * 0.5f, v.z};
  }
  [[gnu::always_inline]] Vector3 WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
  }
  [[gnu::always_inline]] Vector3 ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * width_, viewport.y * height_, viewport.z};
  }
  [[gnu::always_inline]] Vector3 ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / width_, screen.y / height_, screen.z};
  }
  [[gnu::always_inline]] Vector3 ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 viewport = ScreenToViewportPoint(screen);
    const float halfHeight = HalfHeight(screen.z);
    const float halfWidth = halfHeight * aspect_;
    const Vector3 view((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, screen.z);
    return position_ + Turn(rotation_, view);
  }
  [[gnu::always_inline]] Ray ScreenPointToRay(Vector3 screen) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
    // What Transform::forward composes from the same rotation (unturned,
    // the formula's zero terms all land on +0 or 1).
    const Vector3 forward = unturned_ ? Vector3(0, 0, 1) : rotation_ * Vector3(0, 0, 1);
    Vector3 direction = forward;
    if (!orthographic_) {
      direction = nearPoint - position_;
      const float length = direction.Magnitude();
      direction = length > 0.0f ? direction * (1.0f / length) : forward;
    }
    return {nearPoint, direction};
  }

 private:
  // A camera looking straight along +Z (a UI camera, as a rule) turns a point
  // onto itself: the rotation formula only adds signed zeros to it, which
  // change nothing of a finite, non-zero coordinate. A zero, an infinity or a
  // NaN takes the formula, which decides its sign or payload.
  [[gnu::always_inline]] Vector3 Turn(const Quaternion& q, const Vector3& v) const {
    if (unturned_ && Plain(v.x) && Plain(v.y) && Plain(v.z)) [[likely]] return v;
    return q * v;
  }
  // Finite and not zero: the magnitude's bits lie from the least subnormal to the most finite.
  static bool Plain(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits & 0x7fffffffu) - 1u < 0x7f7fffffu;
  }

  // Half the visible height at a distance along the view axis.
  float HalfHeight(float distance) const { return orthographic_ ? orthographicSize_ : distance * tanHalf_; }

  Vector3 position_;
  Quaternion rotation_;
  Quaternion inverseRotation_;
  // The rotation is the identity (any signed zeros, w exactly 1).
  bool unturned_ = false;
  float width_ = 1.0f;
  float height_ = 1.0f;
  float aspect_ = 1.0f;
  bool orthographic_ = true;
  float orthographicSize_ = 0.0f;
  float tanHalf_ = 0.0f;
  float nearClipPlane_ = 0.0f;
};

}  // namespace platform::engine
