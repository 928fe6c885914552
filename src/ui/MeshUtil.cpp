/*
 * Builds a cube from fixed tables of 24 vertices, 24 texture coordinates and 36 indices, and
 * shares one lazily made instance. The three tables depend on each other's order, so a change to
 * one must be carried into the others.
 */
#include "ui/MeshUtil.h"

#include <vector>

namespace ui {

using platform::engine::Vector2;
using platform::engine::Vector3;

std::shared_ptr<platform::engine::Mesh> MeshUtil::GetCubeMesh() {
  if (!cube) cube = CreateCubeMesh();
  // Callers get the same mesh, so changing it through one pointer shows for the others;
  // CreateCubeMesh gives a separate one.
  return cube;
}

std::shared_ptr<platform::engine::Mesh> MeshUtil::CreateCubeMesh() {
  constexpr float h = 0.5f;
  std::vector<Vector3> vertices{
      {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h},  // z = -0.5
      {h, -h, h},  {-h, -h, h},  {-h, h, h},  {h, h, h},   // z = +0.5
      {h, h, -h},  {-h, h, -h},  {-h, h, h},  {h, h, h},   // y = +0.5
      {h, -h, -h}, {-h, -h, -h}, {-h, -h, h}, {h, -h, h},  // y = -0.5
      {-h, -h, -h}, {-h, -h, h}, {-h, h, h},  {-h, h, -h},  // x = -0.5
      {h, -h, -h}, {h, -h, h},   {h, h, h},   {h, h, -h},   // x = +0.5
  };
  std::vector<Vector2> uv{
      {1, 0}, {0, 0}, {0, 1}, {1, 1},  //
      {0, 0}, {1, 0}, {1, 1}, {0, 1},  //
      {1, 0}, {0, 0}, {0, 1}, {1, 1},  //
      {0, 0}, {1, 0}, {1, 1}, {0, 1},  //
      {1, 0}, {0, 0}, {0, 1}, {1, 1},  //
      {0, 0}, {1, 0}, {1, 1}, {0, 1},  //
  };
  // Face n uses vertices 4n to 4n+3. The winding points outward: for 0, 1, 2 the edge product
  // (-1,0,0) x (-1,1,0) is (0,0,-1).
  std::vector<std::int32_t> triangles{
      0,  1,  2,  0,  2,  3,   //
      4,  7,  5,  5,  7,  6,   //
      8,  9,  10, 8,  10, 11,  //
      14, 12, 15, 12, 14, 13,  //
      16, 17, 18, 16, 18, 19,  //
      20, 23, 21, 21, 23, 22,  //
  };
  auto mesh = std::make_shared<platform::engine::Mesh>();
  mesh->SetName("Cube");
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  // Comes after the triangles, which normals are computed from, and before the tangents, which
  // need normals and texture coordinates.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->RecalculateTangents();
  return mesh;
}

}  // namespace ui
