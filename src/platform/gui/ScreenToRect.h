// Screen points onto rectangles through a camera view taken once, for a
// caller that maps a world point to the screen and back onto a canvas with
// the same camera: the same answers as RectTransformUtility's, without
// reading the camera's placement again for each step.
#pragma once

#include "platform/engine/CameraView.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

// Where the ray meets the plane of the rectangle whose world-from-local map is
// `world`; false when it runs along the plane or, for a camera's ray, away from it.
[[gnu::always_inline]] inline bool RayMeetsPlane(const engine::Affine& world, const engine::Ray& ray, bool fromCamera,
                                                 Vector3& hit) {
  // The plane's normal from its two axes (a flat z scale cannot lose it);
  // its length plays no part.
  const Vector3 x(world.m[0][0], world.m[1][0], world.m[2][0]);
  const Vector3 y(world.m[0][1], world.m[1][1], world.m[2][1]);
  const Vector3 normal(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
  const Vector3 origin(world.m[0][3], world.m[1][3], world.m[2][3]);
  const float facing = ray.direction.x * normal.x + ray.direction.y * normal.y + ray.direction.z * normal.z;
  if (facing == 0.0f) return false;
  const Vector3 toPlane = origin - ray.origin;
  const float distance = (toPlane.x * normal.x + toPlane.y * normal.y + toPlane.z * normal.z) / facing;
  // An overlay's ray starts in front of nothing: only a camera's can point away.
  if (fromCamera && distance < 0.0f) return false;
  hit = ray.GetPoint(distance);
  return true;
}

[[gnu::always_inline]] inline bool LocalPointOnPlane(const RectTransform& rect, const engine::Ray& ray, bool fromCamera,
                                                     Vector2& local) {
  // Both maps from one check of the rectangle's placement.
  const engine::Transform::WorldMaps maps = rect.gameObject()->transform().worldMaps();
  Vector3 world;
  if (!RayMeetsPlane(maps.toWorld, ray, fromCamera, world)) return false;
  const Vector3 point = maps.toLocal.MultiplyPoint(world);
  local = {point.x, point.y};
  return true;
}

// In line, as the view is: a bar or a text placed through it each frame goes
// from the world point to its local point without a step through memory.
[[gnu::always_inline]] inline bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                                      const engine::CameraView& view, Vector2& local) {
  return LocalPointOnPlane(rect, view.ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f)), true, local);
}

}  // namespace platform::gui
