/*
 * Keeps a mesh's streams and derives normals, tangents and bounds from them on request. Nothing is
 * recomputed when a stream changes, so callers recalculate after their edits, normals before
 * tangents, because tangents are built against the normals held at that moment. Triangles that
 * name missing vertices are skipped.
 */
#include "platform/engine/Mesh.h"

#include <algorithm>
#include <cmath>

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

namespace {

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing.
Vector3 Normalised(Vector3 v) {
  const float length = v.Magnitude();
  return length > 1e-20f ? v * (1.0f / length) : Vector3{};
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether the triangle starting at `t` names vertices that exist.
bool TriangleInRange(const std::vector<std::int32_t>& triangles, size_t t, size_t vertexCount) {
  // The caller has checked that t + 2 lies inside the list; only the index values are tested here.
  for (size_t k = t; k < t + 3; ++k) {
    if (triangles[k] < 0 || static_cast<size_t>(triangles[k]) >= vertexCount) return false;
  }
  return true;
}

}  // namespace

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{});
  // Testing t + 2 leaves out an incomplete last triangle: of 7 indices, the first 6 are used.
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    if (!TriangleInRange(triangles_, t, vertices_.size())) continue;
    // Read in place: copies of the corners went through the stack in pieces
    // the loads could not be forwarded from.
    const Vector3& a = vertices_[static_cast<size_t>(triangles_[t])];
    const Vector3& b = vertices_[static_cast<size_t>(triangles_[t + 1])];
    const Vector3& c = vertices_[static_cast<size_t>(triangles_[t + 2])];
    // Left at its full length, twice the triangle's area, so larger triangles weigh more in the
    // sum.
    const Vector3 face = Vector3::Cross(b - a, c - a);
    for (size_t k = t; k < t + 3; ++k) normals_[static_cast<size_t>(triangles_[k])] += face;
  }
  for (Vector3& n : normals_) n = Normalised(n);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vector3 low = vertices_[0];
  Vector3 high = vertices_[0];
  for (const Vector3& v : vertices_) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  // Centre and half size: x from 1 to 5 gives centre 3 and extent 2.
  bounds_ = Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
}

void Mesh::RecalculateTangents() {
  const size_t count = vertices_.size();
  tangents_.assign(count, Vector4{});
  // Each vertex needs its own normal and uv, as the loops below index all three streams alike.
  if (normals_.size() != count || uv_.size() != count) return;
  std::vector<Vector3> along(count), across(count);
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    if (!TriangleInRange(triangles_, t, count)) continue;
    const size_t i0 = static_cast<size_t>(triangles_[t]);
    const size_t i1 = static_cast<size_t>(triangles_[t + 1]);
    const size_t i2 = static_cast<size_t>(triangles_[t + 2]);
    const Vector3 e1 = vertices_[i1] - vertices_[i0];
    const Vector3 e2 = vertices_[i2] - vertices_[i0];
    const float du1 = uv_[i1].x - uv_[i0].x, dv1 = uv_[i1].y - uv_[i0].y;
    const float du2 = uv_[i2].x - uv_[i0].x, dv2 = uv_[i2].y - uv_[i0].y;
    // Each edge is s times its u change plus u times its v change; det is the determinant of that
    // pair of equations, solved below for s and u.
    const float det = du1 * dv2 - du2 * dv1;
    // A triangle whose uvs have no area says nothing of the direction.
    if (std::fabs(det) <= 1e-20f) continue;
    const float r = 1.0f / det;
    const Vector3 s = (e1 * dv2 - e2 * dv1) * r;
    const Vector3 u = (e2 * du1 - e1 * du2) * r;
    for (size_t i : {i0, i1, i2}) {
      along[i] += s;
      across[i] += u;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const Vector3 n = normals_[i];
    // Taking out the part along the normal leaves the tangent in the surface. A vertex without
    // usable triangles gets a zero direction with w 1.
    const Vector3 t = Normalised(along[i] - n * Dot(n, along[i]));
    const float w = Dot(Vector3::Cross(n, t), across[i]) < 0.0f ? -1.0f : 1.0f;
    tangents_[i] = Vector4{t.x, t.y, t.z, w};
  }
}

std::string Mesh::Describe() const {
  return "vertices=" + std::to_string(vertices_.size()) + " triangles=" + std::to_string(triangles_.size() / 3);
}

std::string MeshFilter::ReportState() const { return mesh ? "mesh " + mesh->Describe() : "mesh=none"; }

}  // namespace platform::engine
