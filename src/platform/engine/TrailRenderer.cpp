/*
 * Computes the world box of a skinned mesh by placing the corners of its local box through the
 * transform, anew on each call.
 */
#include "platform/engine/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace platform::engine {

Bounds SkinnedMeshRenderer::bounds() const {
  const Vector3 lo = localBounds.min();
  const Vector3 hi = localBounds.max();
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  // Bits 0, 1 and 2 pick the high side of x, y and z: corner 5 is high x, low y, high z.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 local{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
    const Vector3 world = transform().TransformPoint(local);
    if (corner == 0) {
      // Starting from a real corner keeps the origin out of the box.
      min = max = world;
      continue;
    }
    min = {std::min(min.x, world.x), std::min(min.y, world.y), std::min(min.z, world.z)};
    max = {std::max(max.x, world.x), std::max(max.y, world.y), std::max(max.z, world.z)};
  }
  // Centre and half size: 2 to 6 on an axis gives 4 and 2.
  return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
}

}  // namespace platform::engine
