// Screen points onto rectangles through a camera view taken once, for a
// caller that maps a world point to the screen and back onto a canvas with
// the same camera: the same answers as RectTransformUtility's, without
// reading the camera's placement again for each step.
#pragma once

#include "platform/engine/CameraView.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

// The plane of the rectangle whose world-from-local map is `world`: what a
// ray's meeting with it needs of the map, for a caller that meets many rays
// with one plane.
struct RectPlane {
  [[gnu::always_inline]] explicit RectPlane(const engine::Affine& world)
      : origin(world.m[0][3], world.m[1][3], world.m[2][3]) {
    // The normal from the plane's two axes (a flat z scale cannot lose it);
    // its length plays no part.
    const Vector3 x(world.m[0][0], world.m[1][0], world.m[2][0]);
    const Vector3 y(world.m[0][1], world.m[1][1], world.m[2][1]);
    normal = Vector3(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
  }
  [[gnu::always_inline]] float Facing(const Vector3& direction) const {
    return direction.x * normal.x + direction.y * normal.y + direction.z * normal.z;
  }
  // Where the ray whose direction faces the plane by `facing` meets it.
  [[gnu::always_inline]] bool Meet(const engine::Ray& ray, float facing, bool fromCamera, Vector3& hit) const {
    if (facing == 0.0f) return false;
    const Vector3 toPlane = origin - ray.origin;
    const float distance = (toPlane.x * normal.x + toPlane.y * normal.y + toPlane.z * normal.z) / facing;
    // An overlay's ray starts in front of nothing: only a camera's can point away.
    if (fromCamera && distance < 0.0f) return false;
    hit = ray.GetPoint(distance);
    return true;
  }

  Vector3 origin;
  Vector3 normal;
};

// Where the ray meets the plane of the rectangle whose world-from-local map is
// `world`; false when it runs along the plane or, for a camera's ray, away from it.
[[gnu::always_inline]] inline bool RayMeetsPlane(const engine::Affine& world, const engine::Ray& ray, bool fromCamera,
                                                 Vector3& hit) {
  const RectPlane plane(world);
  return plane.Meet(ray, plane.Facing(ray.direction), fromCamera, hit);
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
