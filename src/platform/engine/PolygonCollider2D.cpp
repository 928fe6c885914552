/*
 * Keeps the paths of a 2D area and answers point hits by counting edge crossings, once the point
 * is in the object's space and the offset is taken off.
 */
#include "platform/engine/PolygonCollider2D.h"

#include "platform/engine/Transform.h"

namespace platform::engine {

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) return;
  // Setting path 2 of an empty collider leaves paths 0 and 1 empty; OverlapPoint skips them.
  if (static_cast<std::size_t>(index) >= paths.size()) paths.resize(static_cast<std::size_t>(index) + 1);
  paths[static_cast<std::size_t>(index)] = std::move(points);
}

const std::vector<Vector2>& PolygonCollider2D::points() const {
  static const std::vector<Vector2> kNone;
  return paths.empty() ? kNone : paths.front();
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
  const Vector3 local = transform().InverseTransformPoint(Vector3{worldPoint.x, worldPoint.y, 0});
  const float x = local.x - offset.x;
  const float y = local.y - offset.y;
  bool inside = false;
  for (const auto& path : paths) {
    const std::size_t n = path.size();
    if (n < 3) continue;
    // j trails i and starts at the last point, so the edge that closes the path is tested too.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vector2 a = path[i];
      const Vector2 b = path[j];
      // A crossing of the horizontal ray to the right of the point.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace platform::engine
