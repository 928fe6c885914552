// The battlefield's plane conventions. The logic plane is (x, y), x to the
// right and y the depth on the ground; height is separate. The 3D view space
// has X = x, Y = height (up), Z = y. A heading faces left exactly when its
// cosine is negative. Here rather than in the battle because the scripts'
// interface converts headings through it. Pure functions; any thread.
#pragma once

#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

class CoordinateSystem2D {
 public:
  static constexpr Vector2 forward{1.0f, 0.0f};
  static constexpr Vector3 forward3D{1.0f, 0.0f, 0.0f};
  static constexpr rotation2 Left{0.0f, -1.0f};
  static constexpr rotation2 Right{0.0f, 1.0f};

  static Vector3 ToVector3(Vector2 position, float hight = 0.0f) { return {position.x, hight, position.y}; }
  static Vector2 ToFloat2(Vector3 position) { return {position.x, position.z}; }

  static bool IsLeft(rotation2 rotation) { return rotation.c < 0.0f; }
  static rotation2 ToLeftRight(rotation2 rotation) { return rotation.c < 0.0f ? Left : Right; }
  static Vector2 ToLeftRightDirection(rotation2 rotation) {
    return rotation.c < 0.0f ? Vector2(-1.0f, 0.0f) : Vector2(1.0f, 0.0f);
  }
  static Vector2 ToDirection(rotation2 rotation) { return {rotation.c, rotation.s}; }
  // Identity for the zero vector, otherwise the heading of the normalised direction.
  static rotation2 ToRotation(Vector2 direction);
  static rotation2 DgreeToRotation(float degree);

  // The vector turned clockwise by the heading: the inverse of the heading's turn.
  static Vector2 rotate(rotation2 rotation, Vector2 vector) {
    return {rotation.c * vector.x + rotation.s * vector.y, rotation.c * vector.y - rotation.s * vector.x};
  }
  static Vector2 rotate(float degree, Vector2 vector) { return rotate(DgreeToRotation(degree), vector); }

  // A yaw about view Y with the heading's sine and cosine, measured from +Z toward +X.
  static Quaternion To3DQuaternion(rotation2 rotation);
  // Inverse of To3DQuaternion up to the yaw's normalisation to [0, 360).
  static rotation2 ToRotation2(Quaternion rotation);
  static Quaternion ToLeftRightQuaternion(rotation2 rotation) {
    return rotation.c < 0.0f ? Quaternion(0.0f, 1.0f, 0.0f, 0.0f) : Quaternion::identity();
  }
  // The turn about view Z that points a view-space sprite along the projected heading.
  static Quaternion To2DQuaternion(rotation2 rotation);
  static Quaternion RotateTo(Vector2 screenDirection);
};

}  // namespace fw
