// What would draw a fading trail behind a moving object: its enabled flag and
// the points it keeps. Nothing is drawn; the points are data only. Owned by
// its object; main thread only.
#pragma once

#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Renderer.h"

namespace platform::engine {

class TrailRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  int positionCount() const { return static_cast<int>(positions.size()); }
  void AddPosition(Vector3 point) { positions.push_back(point); }
  void Clear() { positions.clear(); }
  std::string TypeName() const override { return "TrailRenderer"; }
};

// A mesh bent by bones. Nothing is skinned; what callers read is its box.
class SkinnedMeshRenderer : public Renderer {
 public:
  // The mesh's box in the object's own space.
  Bounds localBounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  // localBounds through the object's world transform: the box around its
  // eight corners placed in the world.
  Bounds bounds() const;
  std::string TypeName() const override { return "SkinnedMeshRenderer"; }
};

}  // namespace platform::engine
