// A strip mesh of width 2 x `Extent` along a polyline in the x-z plane
// (a 2D point (x, y) is the vertex (x, 0, y)), with mitred corners or, when
// folded, corners folded along the given normals. Buffers are sized once
// when the component wakes (for `MaxCornerCount` + 2 points; again only if
// a caller changes the count later), so building allocates nothing
// afterwards. A strip that does not fit its buffers or
// lacks its normals is refused with an error and leaves the mesh as it was.
// Engine component; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Mesh.h"

namespace Vantor {

class LinePolygon : public platform::engine::Component {
 public:
  using Vector2 = platform::engine::Vector2;
  using Vector3 = platform::engine::Vector3;

  platform::engine::ObjectRef<platform::engine::MeshRenderer> MeshRenderer;
  float Extent = 0.5f;
  std::int32_t MaxCornerCount = 0;
  bool IsFolded = false;
  // Absent until set; SetPosition and SetNormal make them when needed.
  std::optional<std::vector<Vector2>> Points;
  std::optional<std::vector<Vector2>> Normals;
  bool Constant = false;

  void SetPosition(int index, Vector2 point);
  void SetNormal(int index, Vector2 normal);
  // Builds the mesh of the points set since the last flush, then starts afresh.
  void Flush();

  // The mesh builders, over the working buffers; false (with the error
  // written) when the points cannot make a strip.
  bool CreateVerticies(const std::vector<Vector2>* points, const std::vector<Vector2>* normals, int count, float extent);
  void CreateTriangles(int count);
  void CreateUVs(int count);
  // Each vertex's normal, as the mesh works normals out from its triangles.
  void CreateNormals(int count);

  int pointCount() const { return m_PointCount; }
  int maxPointCount() const { return m_MaxPointCount; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureBuffers();
  void CalculateUpDownPoints(Vector2 point, Vector2 direction, float extent, Vector2& first, Vector2& second) const;
  void CalculateFoldedPoint(Vector2 previous, Vector2 point, Vector2 normal, float extent, Vector2& first,
                            Vector2& second) const;
  static Vector2 CalculateMediumPoint(Vector2 fromPoint, Vector2 fromDirection, Vector2 toPoint, Vector2 toDirection);
  // Each segment's direction as a unit, then the mitred sections of a strip
  // that is not folded.
  void CreateUnits(const Vector2* points, size_t count);
  void CreateMitredSections(const Vector2* points, size_t count, float extent);
  // The strip's length up to each section, on either side, from the points
  // the vertex buffer holds.
  void CalculateSectionLengths(int count);
  void SectionToVertBuffer(int index, Vector2 first, Vector2 second);

  platform::engine::ObjectRef<platform::engine::MeshFilter> m_MeshFilter;
  int m_MaxPointCount = 0;
  int m_PointCount = 0;
  std::vector<Vector3> m_VertBuffer;
  std::vector<Vector2> m_UVBuffer;
  std::vector<std::int32_t> m_TrianBuffer;
  std::vector<Vector2> m_SectionLengths;
  std::vector<Vector2> m_Units;  // per segment
  std::vector<Vector3> m_FaceBuffer;  // per strip triangle: cross(b - a, c - a)
  std::vector<Vector3> m_NormalBuffer;
};

}  // namespace Vantor

FW_TYPE_KEY(Vantor::LinePolygon, "Vantor.LinePolygon");
