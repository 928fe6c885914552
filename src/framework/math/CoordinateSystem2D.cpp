/*
 * Converts headings, held as a sine and cosine pair, to and from directions, degrees and engine
 * quaternions. The 3D path turns about the view's Y axis, while the 2D path first projects the
 * heading onto the screen and then turns about Z.
 */
#include "framework/math/CoordinateSystem2D.h"

#include "framework/math/FloatUtil.h"
#include "framework/text/Format.h"
#include "framework/math/ViewProjection.h"

namespace fw {

using platform::engine::Mathf;

std::string rotation2::ToString() const { return Format("rotation2({0},{1})", s, c); }

rotation2 CoordinateSystem2D::ToRotation(Vector2 direction) {
  // Must precede `Normalize`, which gives NaN for the zero vector.
  if (direction.x == 0.0f && direction.y == 0.0f) return rotation2::Identity;
  const Vector2 n = FloatUtil::Normalize(direction, 6);
  // Sine first: the y component of a unit direction is its sine.
  return {n.y, n.x};
}

rotation2 CoordinateSystem2D::DgreeToRotation(float degree) { return rotation2(degree * Mathf::Deg2Rad); }

Quaternion CoordinateSystem2D::To3DQuaternion(rotation2 rotation) {
  return Quaternion::LookRotation(Vector3(rotation.s, 0.0f, rotation.c), Vector3(0.0f, 1.0f, 0.0f));
}

rotation2 CoordinateSystem2D::ToRotation2(Quaternion rotation) {
  return rotation2(rotation.eulerAngles().y * Mathf::Deg2Rad);
}

Quaternion CoordinateSystem2D::To2DQuaternion(rotation2 rotation) {
  // The projection can change the angle, so the turn is taken from the projected vector and not
  // from the heading.
  const Vector3 p = ViewProjection::PlaneToView(Vector2(rotation.c, rotation.s), ViewProjection::sceneYZratio(), 0.0f);
  return RotateTo(Vector2(p.x, p.y));
}

Quaternion CoordinateSystem2D::RotateTo(Vector2 screenDirection) {
  // Through degrees and back, as the engine's Euler constructor takes them.
  const float a = Mathf::Atan2(screenDirection.y, screenDirection.x);
  const float degrees = a * Mathf::Rad2Deg;
  return Quaternion::Euler(0.0f, 0.0f, degrees);
}

}  // namespace fw
