#include "ui/LinePolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// As the mesh normalises: v * (1 / |v|), zero for |v| <= 1e-20. Four at a
// time where SSE2 is there; square root and division are correctly rounded
// in every lane and each lane keeps the scalar order, so the floats match.
void NormaliseAll(std::vector<Vector3>& vectors) {
  static_assert(sizeof(Vector3) == 3 * sizeof(float), "vectors lie as packed floats");
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 tiny = _mm_set1_ps(1e-20f);
  const __m128 one = _mm_set1_ps(1.0f);
  for (; i + 4 <= vectors.size(); i += 4) {
    Vector3* v = vectors.data() + i;
    const __m128 x = _mm_setr_ps(v[0].x, v[1].x, v[2].x, v[3].x);
    const __m128 y = _mm_setr_ps(v[0].y, v[1].y, v[2].y, v[3].y);
    const __m128 z = _mm_setr_ps(v[0].z, v[1].z, v[2].z, v[3].z);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 kept = _mm_cmpgt_ps(length, tiny);
    const __m128 scale = _mm_div_ps(one, length);
    const __m128 nx = _mm_and_ps(_mm_mul_ps(x, scale), kept);
    const __m128 ny = _mm_and_ps(_mm_mul_ps(y, scale), kept);
    const __m128 nz = _mm_and_ps(_mm_mul_ps(z, scale), kept);
    // Back to x y z x | y z x y | z x y z in registers: read back from a
    // scratch array, the stores could not be forwarded to the loads.
    const __m128 xyLow = _mm_unpacklo_ps(nx, ny);   // x0 y0 x1 y1
    const __m128 xyHigh = _mm_unpackhi_ps(nx, ny);  // x2 y2 x3 y3
    const __m128 first =
        _mm_shuffle_ps(xyLow, _mm_shuffle_ps(nz, xyLow, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0));
    const __m128 second =
        _mm_shuffle_ps(_mm_shuffle_ps(xyLow, nz, _MM_SHUFFLE(1, 1, 3, 3)), xyHigh, _MM_SHUFFLE(1, 0, 2, 0));
    const __m128 third = _mm_shuffle_ps(_mm_shuffle_ps(nz, xyHigh, _MM_SHUFFLE(2, 2, 2, 2)),
                                        _mm_shuffle_ps(xyHigh, nz, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    float* out = reinterpret_cast<float*>(v);
    _mm_storeu_ps(out, first);
    _mm_storeu_ps(out + 4, second);
    _mm_storeu_ps(out + 8, third);
  }
#endif
  for (; i < vectors.size(); ++i) {
    const float length = vectors[i].Magnitude();
    vectors[i] = length > 1e-20f ? vectors[i] * (1.0f / length) : Vector3{};
  }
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
  m_FaceBuffer.assign(2 * points - 2, Vector3{});
  m_Units.assign(points, Vector2{});
  m_NormalBuffer.assign(2 * points, Vector3{});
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
  CreateNormals(m_PointCount);
  platform::engine::Mesh& mesh = *filter->mesh;
  mesh.SetVertices(std::span<const Vector3>(m_VertBuffer));
  mesh.SetTriangles(std::span<const std::int32_t>(m_TrianBuffer));
  mesh.SetUVs(std::span<const Vector2>(m_UVBuffer));
  mesh.RecalculateBounds();
  mesh.SetNormals(std::span<const Vector3>(m_NormalBuffer));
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

void LinePolygon::CalculateSectionLengths(int count) {
  // Each step is the distance between a section's point and the one before
  // it on the same side, as the vertex buffer holds them: steps of both sides
  // of two sections make four lanes, and each lane works as `Magnitude` does.
  const Vector3* v = m_VertBuffer.data();
  const size_t n = static_cast<size_t>(count);
  alignas(16) float steps[4];
  const auto stepsFrom = [v, &steps](size_t i) {
#if defined(__SSE2__)
    const auto lane = [v, i](float Vector3::*part) {
      return _mm_sub_ps(_mm_setr_ps(v[i].*part, v[i + 1].*part, v[i + 2].*part, v[i + 3].*part),
                        _mm_setr_ps(v[i - 2].*part, v[i - 1].*part, v[i].*part, v[i + 1].*part));
    };
    const __m128 dx = lane(&Vector3::x), dy = lane(&Vector3::y), dz = lane(&Vector3::z);
    _mm_store_ps(steps,
                 _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz))));
#else
    for (size_t m = 0; m < 4; ++m) steps[m] = Distance(v[i + m], v[i + m - 2]);
#endif
  };
  // The running totals stay in registers; lengths[0] is the start, zero.
  Vector2 total = m_SectionLengths[0];
  size_t k = 1;
  for (; k + 2 <= n; k += 2) {
    stepsFrom(2 * k);
    total = {total.x + steps[0], total.y + steps[1]};
    m_SectionLengths[k] = total;
    total = {total.x + steps[2], total.y + steps[3]};
    m_SectionLengths[k + 1] = total;
  }
  for (; k < n; ++k) {
    total = {total.x + Distance(v[2 * k], v[2 * k - 2]), total.y + Distance(v[2 * k + 1], v[2 * k - 1])};
    m_SectionLengths[k] = total;
  }
}

void LinePolygon::CreateUnits(const Vector2* p, size_t n) {
  // Every segment's unit is needed, and none depends on another: four at a
  // time, each lane working as UnitOf does.
  size_t k = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  alignas(16) float ux[4], uy[4];
  for (; k + 5 <= n; k += 4) {
    const __m128 dx = _mm_sub_ps(_mm_setr_ps(p[k + 1].x, p[k + 2].x, p[k + 3].x, p[k + 4].x),
                                 _mm_setr_ps(p[k].x, p[k + 1].x, p[k + 2].x, p[k + 3].x));
    const __m128 dy = _mm_sub_ps(_mm_setr_ps(p[k + 1].y, p[k + 2].y, p[k + 3].y, p[k + 4].y),
                                 _mm_setr_ps(p[k].y, p[k + 1].y, p[k + 2].y, p[k + 3].y));
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    const __m128 some = _mm_cmpgt_ps(length, zero);
    _mm_store_ps(ux, _mm_or_ps(_mm_and_ps(some, _mm_div_ps(dx, length)), _mm_andnot_ps(some, one)));
    _mm_store_ps(uy, _mm_and_ps(some, _mm_div_ps(dy, length)));
    for (size_t m = 0; m < 4; ++m) m_Units[k + m] = {ux[m], uy[m]};
  }
#endif
  for (; k + 1 < n; ++k) m_Units[k] = UnitOf(p[k + 1] - p[k]);
}

void LinePolygon::CreateMitredSections(const Vector2* p, size_t n, float extent) {
  CreateUnits(p, n);
  const Vector2* u = m_Units.data();
  Vector2 first, second;
  UpDownFromUnit(p[0], u[0], extent, first, second);
  SectionToVertBuffer(0, first, second);
  // The corner at point k meets the strip's edges of the segments before and
  // after it; each corner depends on its own two segments alone, so four are
  // worked out at a time, each lane in the order of UpDownFromUnit and
  // CalculateMediumPoint.
  size_t k = 1;
#if defined(__SSE2__)
  const __m128 e = _mm_set1_ps(extent);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 tiny = _mm_set1_ps(std::numeric_limits<float>::denorm_min());
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const auto lanes = [](const Vector2* v, size_t at, float Vector2::*part) {
    return _mm_setr_ps(v[at].*part, v[at + 1].*part, v[at + 2].*part, v[at + 3].*part);
  };
  alignas(16) float out[4][4];
  for (; k + 4 < n; k += 4) {
    const __m128 px0 = lanes(p, k - 1, &Vector2::x), py0 = lanes(p, k - 1, &Vector2::y);
    const __m128 px1 = lanes(p, k, &Vector2::x), py1 = lanes(p, k, &Vector2::y);
    const __m128 ux0 = lanes(u, k - 1, &Vector2::x), uy0 = lanes(u, k - 1, &Vector2::y);
    const __m128 ux1 = lanes(u, k, &Vector2::x), uy1 = lanes(u, k, &Vector2::y);
    const __m128 d = _mm_sub_ps(_mm_mul_ps(ux0, uy1), _mm_mul_ps(uy0, ux1));
    const __m128 parallel = _mm_cmple_ps(_mm_and_ps(d, magnitude), tiny);
    const auto medium = [&](__m128 fromX, __m128 fromY, __m128 toX, __m128 toY, float* x, float* y) {
      const __m128 t = _mm_div_ps(
          _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(toX, fromX), uy1), _mm_mul_ps(_mm_sub_ps(toY, fromY), ux1)), d);
      const __m128 metX = _mm_add_ps(fromX, _mm_mul_ps(ux0, t));
      const __m128 metY = _mm_add_ps(fromY, _mm_mul_ps(uy0, t));
      const __m128 midX = _mm_mul_ps(_mm_add_ps(fromX, toX), half);
      const __m128 midY = _mm_mul_ps(_mm_add_ps(fromY, toY), half);
      _mm_store_ps(x, _mm_or_ps(_mm_and_ps(parallel, midX), _mm_andnot_ps(parallel, metX)));
      _mm_store_ps(y, _mm_or_ps(_mm_and_ps(parallel, midY), _mm_andnot_ps(parallel, metY)));
    };
    // The up points (+ s * extent, - c * extent) and the down points.
    medium(_mm_add_ps(px0, _mm_mul_ps(uy0, e)), _mm_sub_ps(py0, _mm_mul_ps(ux0, e)),
           _mm_add_ps(px1, _mm_mul_ps(uy1, e)), _mm_sub_ps(py1, _mm_mul_ps(ux1, e)), out[0], out[1]);
    medium(_mm_sub_ps(px0, _mm_mul_ps(uy0, e)), _mm_add_ps(py0, _mm_mul_ps(ux0, e)),
           _mm_sub_ps(px1, _mm_mul_ps(uy1, e)), _mm_add_ps(py1, _mm_mul_ps(ux1, e)), out[2], out[3]);
    for (size_t m = 0; m < 4; ++m) {
      SectionToVertBuffer(static_cast<int>(k + m), {out[0][m], out[1][m]}, {out[2][m], out[3][m]});
    }
  }
#endif
  for (; k + 1 < n; ++k) {
    Vector2 previousFirst, previousSecond, ownFirst, ownSecond;
    UpDownFromUnit(p[k - 1], u[k - 1], extent, previousFirst, previousSecond);
    UpDownFromUnit(p[k], u[k], extent, ownFirst, ownSecond);
    first = CalculateMediumPoint(previousFirst, u[k - 1], ownFirst, u[k]);
    second = CalculateMediumPoint(previousSecond, u[k - 1], ownSecond, u[k]);
    SectionToVertBuffer(static_cast<int>(k), first, second);
  }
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
  if (!IsFolded) {
    CreateMitredSections(p.data(), n, extent);
    // The last section's points: UnitOf(p[n-1] - p[n-2]) is the last unit.
    UpDownFromUnit(p[n - 1], m_Units[n - 2], extent, first, second);
    SectionToVertBuffer(count - 1, first, second);
    CalculateSectionLengths(count);
    return true;
  }
  UpDownFromUnit(p[0], UnitOf(p[1] - p[0]), extent, first, second);
  SectionToVertBuffer(0, first, second);
  for (size_t k = 1; k + 1 < n; ++k) {
    CalculateFoldedPoint(p[k - 1], p[k], (*normals)[k], extent, first, second);
    SectionToVertBuffer(static_cast<int>(k), first, second);
  }
  CalculateUpDownPoints(p[n - 1], p[n - 1] - p[n - 2], extent, first, second);
  SectionToVertBuffer(count - 1, first, second);
  CalculateSectionLengths(count);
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

// What the mesh's own pass gives (each vertex the normalised sum of its
// triangles' faces, added in triangle order), worked out from the strip's
// known triangles: summed in registers, where the mesh adds each face into
// memory that the next triangle reads back at once.
void LinePolygon::CreateNormals(int count) {
  std::fill(m_NormalBuffer.begin(), m_NormalBuffer.end(), Vector3{});
  if (count < 2) return;
  const Vector3* v = m_VertBuffer.data();
  const auto face = [v](size_t a, size_t b, size_t c) { return Vector3::Cross(v[b] - v[a], v[c] - v[a]); };
  const size_t n = static_cast<size_t>(count);
  // Section k's triangles, as CreateTriangles writes them: (2k, 2k+1, 2k+2),
  // then (2k+2, s, 2k+3) with s = 2k where folded and k >= 1, else 2k+1.
  const auto shared = [this](size_t k) { return IsFolded && k >= 1 ? 2 * k : 2 * k + 1; };
  Vector3* faces = m_FaceBuffer.data();
  for (size_t k = 0; k + 1 < n; ++k) {
    faces[2 * k] = face(2 * k, 2 * k + 1, 2 * k + 2);
    faces[2 * k + 1] = face(2 * k + 2, shared(k), 2 * k + 3);
  }
  Vector3* normals = m_NormalBuffer.data();
  for (size_t j = 0; j < n; ++j) {
    // Vertex 2j lies in triangles 2j-2 and 2j-1 (the section before) and
    // 2j, and in 2j+1 where it is that section's shared corner; vertex 2j+1
    // in 2j-1, 2j, and 2j+1 where it is shared. Each sum in triangle order.
    Vector3 even{}, odd{};
    if (j >= 1) {
      even = even + faces[2 * j - 2];
      even = even + faces[2 * j - 1];
      odd = odd + faces[2 * j - 1];
    }
    if (j + 1 < n) {
      even = even + faces[2 * j];
      odd = odd + faces[2 * j];
      if (shared(j) == 2 * j) {
        even = even + faces[2 * j + 1];
      } else {
        odd = odd + faces[2 * j + 1];
      }
    }
    normals[2 * j] = even;
    normals[2 * j + 1] = odd;
  }
  // The unused rest of the index buffer is triangles (0, 0, 0), each adding
  // its face to vertex 0 three times. That face's parts are +0 (or NaN where
  // vertex 0 is not finite), and adding either once more changes nothing.
  if (m_TrianBuffer.size() > 6 * (n - 1)) normals[0] = normals[0] + face(0, 0, 0);
  NormaliseAll(m_NormalBuffer);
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
