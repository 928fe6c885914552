// A 2D area made of closed paths in the object's own space, for hit tests:
// a world point is inside when, taken into the object's space, it lies inside
// an odd number of paths (even-odd). No physics runs here. Owned by its
// object; main thread only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform::engine {

class PolygonCollider2D : public Component {
 public:
  std::vector<std::vector<Vector2>> paths;
  Vector2 offset{0, 0};

  int pathCount() const { return static_cast<int>(paths.size()); }
  void SetPath(int index, std::vector<Vector2> points);
  // The points, when it has one path.
  const std::vector<Vector2>& points() const;
  // Even-odd over every path, in the object's space (through its world
  // transform); a point on an edge may fall either side.
  bool OverlapPoint(Vector2 worldPoint) const;
  std::string TypeName() const override { return "PolygonCollider2D"; }
};

}  // namespace platform::engine
