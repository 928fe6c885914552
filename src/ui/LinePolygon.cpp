#include "ui/LinePolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "framework/text/Log.h"
#include "platform/engine/GameObject.h"

namespace Vantor {

namespace {

using Vector2 = platform::engine::Vector2;
using Vector3 = platform::engine::Vector3;

constexpr float kTinyLength = 0.00001f;

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

// The direction's cosine and sine, as its angle's would be (0 for none).
Vector2 UnitOf(Vector2 direction) {
  const float length = Length(direction);
  if (!(length > 0.0f)) return {1.0f, 0.0f};
  return {direction.x / length, direction.y / length};
}

// The strip's two points across `point`, `extent` either side of a direction
// whose cosine and sine are `unit`.
void UpDownFromUnit(Vector2 point, Vector2 unit, float extent, Vector2& first, Vector2& second) {
  const float c = unit.x;
  const float s = unit.y;
  first = {point.x + s * extent, point.y - c * extent};
  second = {point.x - s * extent, point.y + c * extent};
}

template <class... A>
void Error(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Error()) log->Put(format, args...);
}

}  // namespace

void LinePolygon::Awake() { EnsureBuffers(); }

void LinePolygon::EnsureBuffers() {
  // A negative corner count is content gone wrong: it holds no corners.
  const int wanted = std::max(MaxCornerCount, 0) + 2;
  if (wanted == m_MaxPointCount && !m_VertBuffer.empty()) return;
  m_MaxPointCount = wanted;
  const auto points = static_cast<size_t>(m_MaxPointCount);
  m_VertBuffer.assign(2 * points, Vector3{});
  m_UVBuffer.assign(2 * points, Vector2{});
  m_TrianBuffer.assign(6 * points - 6, 0);
  m_SectionLengths.assign(points, Vector2{});
}

void LinePolygon::OnEnable() {
  if (Constant && Points && !Points->empty()) {
    m_PointCount = static_cast<int>(Points->size());
    Flush();
  }
}

void LinePolygon::OnDisable() {
  if (Constant) return;
  m_PointCount = 0;
  if (Points) std::fill(Points->begin(), Points->end(), Vector2{});
  if (Normals) std::fill(Normals->begin(), Normals->end(), Vector2{});
}

void LinePolygon::SetPosition(int index, Vector2 point) {
  EnsureBuffers();
  // A shorter array is replaced whole: what it held is lost.
  if (!Points || Points->size() < static_cast<size_t>(m_MaxPointCount)) {
    Points.emplace(static_cast<size_t>(m_MaxPointCount), Vector2{});
  }
  if (index < 0 || static_cast<size_t>(index) >= Points->size()) {
    Error("index is overflow in line polygon set position {0}", index);
    return;
  }
  (*Points)[static_cast<size_t>(index)] = point;
  m_PointCount = std::max(m_PointCount, index + 1);
}

void LinePolygon::SetNormal(int index, Vector2 normal) {
  EnsureBuffers();
  if (!Normals || Normals->size() < static_cast<size_t>(m_MaxPointCount)) {
    Normals.emplace(static_cast<size_t>(m_MaxPointCount), Vector2{});
  }
  if (index < 0 || static_cast<size_t>(index) >= Normals->size()) {
    Error("index is overflow in line polygon set normal {0}", index);
    return;
  }
  (*Normals)[static_cast<size_t>(index)] = normal;
}

void LinePolygon::Flush() {
  EnsureBuffers();
  if (Points && Points->empty()) {
    Error("need points before line polygon flush");
    return;
  }
  if (!m_MeshFilter) {
    auto* filter = GetComponent<platform::engine::MeshFilter>();
    m_MeshFilter = filter ? filter : gameObject()->AddComponent<platform::engine::MeshFilter>();
  }
  platform::engine::MeshFilter* filter = m_MeshFilter.Get();
  if (!filter) return;
  if (!filter->mesh) filter->mesh = std::make_shared<platform::engine::Mesh>();
  const std::vector<Vector2>* points = Points ? &*Points : nullptr;
  const std::vector<Vector2>* normals = Normals ? &*Normals : nullptr;
  if (!CreateVerticies(points, normals, m_PointCount, Extent)) return;
  CreateTriangles(m_PointCount);
  CreateUVs(m_PointCount);
  platform::engine::Mesh& mesh = *filter->mesh;
  mesh.SetVertices(std::span<const Vector3>(m_VertBuffer));
  mesh.SetTriangles(std::span<const std::int32_t>(m_TrianBuffer));
  mesh.SetUVs(std::span<const Vector2>(m_UVBuffer));
  mesh.RecalculateBounds();
  mesh.RecalculateNormals();
  m_PointCount = 0;
}

void LinePolygon::CalculateUpDownPoints(Vector2 point, Vector2 direction, float extent, Vector2& first,
                                        Vector2& second) const {
  UpDownFromUnit(point, UnitOf(direction), extent, first, second);
}

void LinePolygon::CalculateFoldedPoint(Vector2 previous, Vector2 point, Vector2 normal, float extent, Vector2& first,
                                       Vector2& second) const {
  Vector2 v = previous - point;
  const float length = Length(v);
  v = length > kTinyLength ? Vector2{v.x / length, v.y / length} : Vector2{};
  const float along = v.x * normal.x + v.y * normal.y;
  // A fold line along the incoming segment meets it nowhere: the strip keeps its width.
  const float m = std::fabs(along) <= kTinyLength ? extent : extent / along;
  first = {point.x - normal.y * m, point.y + normal.x * m};
  second = {point.x + normal.y * m, point.y - normal.x * m};
}

Vector2 LinePolygon::CalculateMediumPoint(Vector2 fromPoint, Vector2 fromDirection, Vector2 toPoint,
                                          Vector2 toDirection) {
  const float d = fromDirection.x * toDirection.y - fromDirection.y * toDirection.x;
  if (std::fabs(d) <= std::numeric_limits<float>::denorm_min()) {
    return {(fromPoint.x + toPoint.x) * 0.5f, (fromPoint.y + toPoint.y) * 0.5f};
  }
  const Vector2 between = toPoint - fromPoint;
  const float t = (between.x * toDirection.y - between.y * toDirection.x) / d;
  return {fromPoint.x + fromDirection.x * t, fromPoint.y + fromDirection.y * t};
}

void LinePolygon::SectionToVertBuffer(int index, Vector2 first, Vector2 second) {
  m_VertBuffer[2 * static_cast<size_t>(index)] = {first.x, 0.0f, first.y};
  m_VertBuffer[2 * static_cast<size_t>(index) + 1] = {second.x, 0.0f, second.y};
}

void LinePolygon::CalculateSectionLength(int index, Vector2 first, Vector2 second, Vector2 previousFirst,
                                         Vector2 previousSecond) {
  // The buffer's points built again from the values written there (the same
  // bits): points just stored and read back in other pieces stall the loads.
  const auto placed = [](Vector2 p) { return Vector3{p.x, 0.0f, p.y}; };
  const auto k = static_cast<size_t>(index);
  const Vector2 step{Distance(placed(first), placed(previousFirst)), Distance(placed(second), placed(previousSecond))};
  m_SectionLengths[k] = {m_SectionLengths[k - 1].x + step.x, m_SectionLengths[k - 1].y + step.y};
}

bool LinePolygon::CreateVerticies(const std::vector<Vector2>* points, const std::vector<Vector2>* normals, int count,
                                  float extent) {
  std::fill(m_VertBuffer.begin(), m_VertBuffer.end(), Vector3{});
  std::fill(m_SectionLengths.begin(), m_SectionLengths.end(), Vector2{});
  // More points than the buffers hold (or than were given) would be read
  // and written past their ends.
  if (count < 2 || count > m_MaxPointCount || !points || points->size() < static_cast<size_t>(count)) {
    Error("points count is overflow in line polygon {0}", count);
    return false;
  }
  const size_t n = static_cast<size_t>(count);
  if (IsFolded && n > 2 && (!normals || normals->size() < n - 1)) {
    Error("need normals for folded line polygon");
    return false;
  }
  const std::vector<Vector2>& p = *points;
  Vector2 first, second;
  Vector2 direction = p[1] - p[0];
  Vector2 previousUnit = UnitOf(direction);
  UpDownFromUnit(p[0], previousUnit, extent, first, second);
  SectionToVertBuffer(0, first, second);
  Vector2 previousFirst = first, previousSecond = second;
  // The last section written to the buffer.
  Vector2 writtenFirst = first, writtenSecond = second;
  for (size_t k = 1; k + 1 < n; ++k) {
    if (IsFolded) {
      CalculateFoldedPoint(p[k - 1], p[k], (*normals)[k], extent, first, second);
    } else {
      direction = p[k + 1] - p[k];
      // The unit is the one the up and down points need: worked out once.
      const Vector2 unit = UnitOf(direction);
      Vector2 ownFirst, ownSecond;
      UpDownFromUnit(p[k], unit, extent, ownFirst, ownSecond);
      first = CalculateMediumPoint(previousFirst, previousUnit, ownFirst, unit);
      second = CalculateMediumPoint(previousSecond, previousUnit, ownSecond, unit);
      previousFirst = ownFirst;
      previousSecond = ownSecond;
      previousUnit = unit;
    }
    SectionToVertBuffer(static_cast<int>(k), first, second);
    CalculateSectionLength(static_cast<int>(k), first, second, writtenFirst, writtenSecond);
    writtenFirst = first;
    writtenSecond = second;
  }
  CalculateUpDownPoints(p[n - 1], p[n - 1] - p[n - 2], extent, first, second);
  SectionToVertBuffer(count - 1, first, second);
  CalculateSectionLength(count - 1, first, second, writtenFirst, writtenSecond);
  return true;
}

void LinePolygon::CreateTriangles(int count) {
  std::fill(m_TrianBuffer.begin(), m_TrianBuffer.end(), 0);
  size_t at = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const std::int32_t a = 2 * k, b = 2 * k + 1, c = 2 * k + 2, d = 2 * k + 3;
    const bool folded = IsFolded && k >= 1;
    // Written in place: a local array copied over was read back in other
    // pieces than it was stored in, which the loads cannot be forwarded from.
    std::int32_t* out = m_TrianBuffer.data() + at;
    out[0] = a, out[1] = b, out[2] = c, out[3] = c, out[4] = folded ? a : b, out[5] = d;
    at += 6;
  }
}

void LinePolygon::CreateUVs(int count) {
  std::fill(m_UVBuffer.begin(), m_UVBuffer.end(), Vector2{});
  if (count < 1) return;
  const Vector2 total = m_SectionLengths[static_cast<size_t>(count - 1)];
  bool flip = false;
  for (int k = 0; k < count; ++k) {
    const Vector2 length = m_SectionLengths[static_cast<size_t>(k)];
    // A strip of no length spreads nothing along u.
    const float uFirst = total.x != 0.0f ? length.x / total.x : 0.0f;
    const float uSecond = total.y != 0.0f ? length.y / total.y : 0.0f;
    const float vFirst = k >= 1 && flip ? 1.0f : 0.0f;
    m_UVBuffer[2 * static_cast<size_t>(k)] = {uFirst, vFirst};
    m_UVBuffer[2 * static_cast<size_t>(k) + 1] = {uSecond, 1.0f - vFirst};
    if (IsFolded && k >= 1) flip = !flip;
  }
}

}  // namespace Vantor
