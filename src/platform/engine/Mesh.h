// Geometry that a mesh renderer would draw: vertex streams, index list and
// bounds. Nothing is drawn; the streams are what views write and tests and
// the scene dumps read. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Renderer.h"

namespace platform::engine {

class Mesh final : public Object {
 public:
  Mesh() = default;

  // Streams are replaced whole, as the engine's setters do; readers get a
  // view of what is held.
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> vertices) { vertices_ = std::move(vertices); }
  const std::vector<Vector3>& normals() const { return normals_; }
  void SetNormals(std::vector<Vector3> normals) { normals_ = std::move(normals); }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  void SetTangents(std::vector<Vector4> tangents) { tangents_ = std::move(tangents); }
  const std::vector<Vector2>& uv() const { return uv_; }
  void SetUVs(std::vector<Vector2> uv) { uv_ = std::move(uv); }
  const std::vector<Color>& colors() const { return colors_; }
  void SetColors(std::vector<Color> colors) { colors_ = std::move(colors); }
  // Indices into the vertices, three per triangle.
  const std::vector<std::int32_t>& triangles() const { return triangles_; }
  void SetTriangles(std::vector<std::int32_t> triangles) { triangles_ = std::move(triangles); }
  // Copies into the held streams, reusing their storage: a mesh rebuilt each
  // frame at one size allocates nothing once warm.
  void SetVertices(std::span<const Vector3> vertices) { vertices_.assign(vertices.begin(), vertices.end()); }
  void SetUVs(std::span<const Vector2> uv) { uv_.assign(uv.begin(), uv.end()); }
  void SetTriangles(std::span<const std::int32_t> triangles) { triangles_.assign(triangles.begin(), triangles.end()); }
  void SetNormals(std::span<const Vector3> normals) { normals_.assign(normals.begin(), normals.end()); }

  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

  // Each vertex's normal: the normalised sum of cross(b - a, c - a) over the
  // triangles that use it (zero for a vertex no triangle uses).
  void RecalculateNormals();
  // The box around every vertex (empty without vertices).
  void RecalculateBounds();
  // Per vertex, the direction along which u grows, made perpendicular to the
  // normal, with w -1 where the uv space is mirrored; needs normals and uvs
  // (zero tangents without them).
  void RecalculateTangents();

  // Empties every stream and the bounds.
  void Clear();

  std::string Describe() const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::int32_t> triangles_;
  Bounds bounds_;
};

// Which mesh an object shows; shared, as one mesh may serve many objects.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  std::string ReportState() const override;
  std::string TypeName() const override { return "MeshFilter"; }
};

class MeshRenderer : public Renderer {
 public:
  std::string TypeName() const override { return "MeshRenderer"; }
};

}  // namespace platform::engine
