#include "platform/engine/Mesh.h"

namespace platform::engine {

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = Bounds{};
}

std::string Mesh::Describe() const {
  return "vertices=" + std::to_string(vertices_.size()) + " triangles=" + std::to_string(triangles_.size() / 3);
}

std::string MeshFilter::ReportState() const { return mesh ? "mesh " + mesh->Describe() : "mesh=none"; }

}  // namespace platform::engine
