// The unit cube mesh the views share: edge 1 around the origin, four
// vertices a face so that each face keeps its own texture coordinates.
// Built on the first ask and kept for the process. Main thread.
#pragma once

#include <memory>

#include "platform/engine/Mesh.h"

namespace ui {

class MeshUtil {
 public:
  static std::shared_ptr<platform::engine::Mesh> GetCubeMesh();
  // A new cube, with normals, bounds and tangents computed.
  static std::shared_ptr<platform::engine::Mesh> CreateCubeMesh();

 private:
  static inline std::shared_ptr<platform::engine::Mesh> cube;
};

}  // namespace ui
