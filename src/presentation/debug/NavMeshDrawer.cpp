/*
 * Turns native lists of polygons, boxes, paths and cells into debug lines or a translucent mesh.
 * EachEntry walks a list and hands each usable entry to a visitor, which reads its floats and
 * draws. The two line-drawing entry points for navigation data store the list address and style in
 * shared static state, draw once through RedrawByLine, and leave OnSceneGUI to repeat the drawing
 * later. The latest call therefore decides what is repeated, and the native list must stay alive
 * until a null pointer clears it.
 */
#include "presentation/debug/NavMeshDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Time.h"

namespace view {

using platform::engine::Color;
using platform::engine::Debug;
using platform::engine::DebugLines;
using platform::engine::Vector3;

// The address is read as eight bytes whatever the platform's pointer size, then narrowed. The
// record itself must not be null; EachEntry checks that before calling.
const std::uint8_t* NativeRecords::Address(const void* record) {
  std::uint64_t address = 0;
  std::memcpy(&address, record, sizeof address);
  return reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(address));
}

// The offset is in bytes. The default suits list headers and entries alike, since both hold an
// address followed by a count.
std::int32_t NativeRecords::Count(const void* record, int offset) {
  std::int32_t count = 0;
  std::memcpy(&count, static_cast<const std::uint8_t*>(record) + offset, sizeof count);
  return count;
}

// The index counts floats, not bytes: index 3 reads at byte 12. Widening before the multiplication
// keeps the byte offset from overflowing an int.
float NativeRecords::Float(const std::uint8_t* at, int index) {
  float value = 0.0f;
  std::memcpy(&value, at + static_cast<std::ptrdiff_t>(index) * 4, sizeof value);
  return value;
}

namespace {

// Calls visit(vertices, count) for each entry of a list record of `stride`
// bytes; entries without vertices are skipped.
template <class Visit>
void EachEntry(const void* list, int stride, Visit&& visit) {
  if (list == nullptr) return;
  const std::uint8_t* entries = NativeRecords::Address(list);
  const std::int32_t count = NativeRecords::Count(list);
  if (entries == nullptr || count <= 0) return;
  for (std::int32_t i = 0; i < count; ++i) {
    // The stride must equal the native entry size: with 12 bytes, entry 3 starts at byte 36.
    const std::uint8_t* entry = entries + static_cast<std::ptrdiff_t>(i) * stride;
    const std::uint8_t* vertices = NativeRecords::Address(entry);
    const std::int32_t n = NativeRecords::Count(entry);
    if (vertices == nullptr || n <= 0) continue;
    // The entry is passed along with its vertices so that a visitor can read fields past the
    // count, as DrawBoxes does.
    visit(entry, vertices, n);
  }
}

// Vertices are packed x, y, z, so vertex 2 is made of floats 6, 7 and 8.
Vector3 Vertex3(const std::uint8_t* vertices, int i) {
  return {NativeRecords::Float(vertices, i * 3), NativeRecords::Float(vertices, i * 3 + 1),
          NativeRecords::Float(vertices, i * 3 + 2)};
}

// Takes ground positions as x and z pairs and puts both ends at the same height.
void Line(float x0, float z0, float x1, float z1, float height, Color color, float time, bool depthTest = false) {
  DebugLines::DrawLine({x0, height, z0}, {x1, height, z1}, color, time, depthTest);
}

}  // namespace

void BoxDrawer::DrawBoxes(const void* data, float time) {
  EachEntry(data, kBoxVertsSize, [time](const std::uint8_t* entry, const std::uint8_t* points, std::int32_t n) {
    // Box entries are 16 bytes: address, count, then a layer number at byte 12 that picks cyan or
    // red.
    const Color color = NativeRecords::Count(entry, 12) == kCyanLayer ? Color{0, 1, 1, 1} : Color{1, 0, 0, 1};
    // Joins successive x, z points without closing the shape: four points give three lines, so a
    // closed outline has to repeat its first point.
    for (std::int32_t i = 0; i + 1 < n; ++i) {
      Line(NativeRecords::Float(points, i * 2), NativeRecords::Float(points, i * 2 + 1),
           NativeRecords::Float(points, i * 2 + 2), NativeRecords::Float(points, i * 2 + 3), 0.01f, color, time);
    }
  });
}

void BoxDrawer::DrawBoxOrth(Vector3 pos, const platform::engine::Bounds& bound, Color c) {
  DrawBoxOrth(pos + bound.min(), pos + bound.max(), c);
}

void BoxDrawer::DrawBoxOrth(Vector3 bmin, Vector3 bmax, Color c) {
  // The rectangle lies in the x/y plane at z 0; the depth of both corners is ignored.
  const Vector3 corners[] = {{bmin.x, bmin.y, 0}, {bmin.x, bmax.y, 0}, {bmax.x, bmax.y, 0}, {bmax.x, bmin.y, 0}};
  for (int i = 0; i < 4; ++i) DebugLines::DrawLine(corners[i], corners[(i + 1) % 4], c, 0.0f, true);
}

void NavMeshDrawer::DrawNavByLine(const void* ptr, float time, float maxHeight) {
  // Null ends the repeated drawing: OnSceneGUI returns early on either cleared value.
  if (ptr == nullptr) {
    m_lastDrawTime = 0.0f;
    m_sceneNavMesh = nullptr;
    return;
  }
  m_sceneNavMesh = ptr;
  m_drawTime = time;
  m_drawMaxHeight = maxHeight;
  // The stamp lies 0.1 s ahead, which delays the next repeat: drawn at 10 with a time of 0.5, it
  // is due from 10.6 on.
  m_lastDrawTime = platform::engine::Time::time() + 0.1f;
  m_lineExtraHeight = 0.005f;
  m_lineFilling = true;
  m_coupled = false;
  m_lineColor = {0, 1, 0, 1};
  m_lineFillColor = {0, 0.6f, 0, 1};
  RedrawByLine();
}

void NavMeshDrawer::DrawNavObstacleByLine(const void* ptr, float time, float maxHeight, bool coupled) {
  if (ptr == nullptr) {
    m_lastDrawTime = 0.0f;
    m_sceneNavMesh = nullptr;
    return;
  }
  m_sceneNavMesh = ptr;
  m_drawTime = time;
  m_drawMaxHeight = maxHeight;
  m_lastDrawTime = platform::engine::Time::time() + 0.1f;
  m_lineExtraHeight = 0.01f;
  // With filling off, Edge returns before it uses the fill colour, so that colour is not set here.
  m_lineFilling = false;
  m_coupled = coupled;
  m_lineColor = {0, 0, 1, 1};
  RedrawByLine();
}

void NavMeshDrawer::Edge(Vector3 a, Vector3 b, Vector3 origin) {
  const float limit = m_drawMaxHeight + m_lineExtraHeight;
  // Height only decides whether an edge is drawn; an accepted edge is flattened to the extra
  // height.
  if (a.y > limit || b.y > limit) return;
  Line(a.x, a.z, b.x, b.z, m_lineExtraHeight, m_lineColor, m_drawTime);
  if (!m_lineFilling) return;
  auto near = [origin](Vector3 p) {
    const float dx = p.x - origin.x;
    const float dz = p.z - origin.z;
    return dx * dx + dz * dz <= 1e-10f;
  };
  // An edge touching the origin spans no area with it, so fill lines would just retrace the edge.
  if (near(a) || near(b)) return;
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  const float lines = std::floor(length / DRAW_FILL_DENSITY);
  // A length that is not finite, or a count past the cap, gives no fill: the
  // count would not fit an integer.
  if (!std::isfinite(lines) || lines > static_cast<float>(kMaxFillLines)) return;
  // An edge of length 4.4 gives floor(5.5) = 5, hence 6 lines; one of length 1 is raised to 2,
  // hence 3. The loop starts past a and ends exactly on b.
  const std::int64_t n = std::max<std::int64_t>(static_cast<std::int64_t>(lines), 2) + 1;
  for (std::int64_t i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Line(a.x + dx * t, a.z + dz * t, origin.x, origin.z, m_lineExtraHeight, m_lineFillColor, m_drawTime);
  }
}

void NavMeshDrawer::RedrawByLine() {
  EachEntry(m_sceneNavMesh, kNavPolyVertsSize, [](const std::uint8_t*, const std::uint8_t* vertices, std::int32_t n) {
    if (m_coupled) {
      for (std::int32_t i = 0; i + 1 < n; i += 2) {
        Vector3 a = Vertex3(vertices, i);
        Vector3 b = Vertex3(vertices, i + 1);
        // Coupled vertices are separate segments, two by two, and an odd last one is dropped.
        // Zeroing y takes their own height out of the limit test.
        a.y = b.y = 0.0f;
        Edge(a, b, b);
      }
      return;
    }
    const Vector3 origin = Vertex3(vertices, 0);
    // The modulo closes the outline. In a quad, edges 1-2 and 2-3 get fill lines towards vertex 0,
    // while the other two touch it.
    for (std::int32_t i = 0; i < n; ++i) Edge(Vertex3(vertices, i), Vertex3(vertices, (i + 1) % n), origin);
  });
}

void NavMeshDrawer::OnSceneGUI() {
  if (m_lastDrawTime == 0.0f || m_sceneNavMesh == nullptr) return;
  const float now = platform::engine::Time::time();
  if (now - m_lastDrawTime < m_drawTime) return;
  m_lastDrawTime = now + 0.1f;
  RedrawByLine();
}

void NavMeshDrawer::DrawNavByMesh(const void* ptr, float maxHeight) {
  using platform::engine::GameObject;
  if (ptr == nullptr) {
    m_sceneNavMesh = nullptr;
    if (GameObject* node = GameObject::Find(DRAW_POLY_NODE_NAME)) platform::engine::Object::Destroy(node);
    return;
  }
  m_sceneNavMesh = ptr;
  m_drawMaxHeight = maxHeight;
  std::vector<Vector3> vertices;
  std::vector<std::int32_t> triangles;
  EachEntry(ptr, kNavPolyVertsSize, [&](const std::uint8_t*, const std::uint8_t* polygon, std::int32_t n) {
    // One vertex above the limit drops the whole polygon; the return leaves this entry only.
    for (std::int32_t i = 0; i < n; ++i)
      if (Vertex3(polygon, i).y > maxHeight) return;
    // Taken before the vertices are appended, so the triangle indices below point at this
    // polygon's own part of the shared array.
    const auto base = static_cast<std::int32_t>(vertices.size());
    for (std::int32_t i = 0; i < n; ++i) vertices.push_back(Vertex3(polygon, i) + Vector3(0, 0.1f, 0));
    if (n < 3) {
      Debug::LogError("draw navmesh vert count is strange " + std::to_string(n));
      return;
    }
    // Builds a fan around the first vertex, which suits convex polygons: five vertices give 0-1-2,
    // 2-3-0 and 3-4-0.
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    for (std::int32_t i = 0; i + 4 <= n; ++i) triangles.insert(triangles.end(), {base + i + 2, base + i + 3, base});
  });
  if (vertices.empty()) return;
  // The node is found by name and reused, so repeated calls replace its mesh instead of piling up
  // nodes.
  GameObject* node = GameObject::Find(DRAW_POLY_NODE_NAME);
  if (node == nullptr) node = GameObject::Create(DRAW_POLY_NODE_NAME);
  auto* filter = node->GetComponent<platform::engine::MeshFilter>();
  if (filter == nullptr) filter = node->AddComponent<platform::engine::MeshFilter>();
  auto mesh = std::make_shared<platform::engine::Mesh>();
  // The bounds must be gathered before the vertices are moved into the mesh; front() relies on the
  // empty check above.
  Vector3 low = vertices.front();
  Vector3 high = vertices.front();
  for (const Vector3& v : vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->SetBounds(platform::engine::Bounds::FromCenterSize((low + high) * 0.5f, high - low));
  filter->mesh = std::move(mesh);
  auto* renderer = node->GetComponent<platform::engine::MeshRenderer>();
  if (renderer == nullptr) renderer = node->AddComponent<platform::engine::MeshRenderer>();
  auto material = std::make_shared<platform::engine::Material>("UI/Default");
  material->SetColor("_Color", {0, 0, 1, 0.4f});
  material->SetFloat("_ZTest", 8.0f);
  renderer->sharedMaterial = std::move(material);
}

void NavMeshDrawer::DrawNavPaths(const void* paths, float time) {
  const Color yellow{1, 0.92156863f, 0.015686275f, 1};
  EachEntry(paths, kNavPolyVertsSize, [&](const std::uint8_t*, const std::uint8_t* floats, std::int32_t count) {
    if (count < 2) return;
    // Here the count is of floats, so ten floats make five points and an odd last float is
    // ignored.
    const std::int32_t points = count / 2;
    auto x = [floats](std::int32_t i) { return NativeRecords::Float(floats, i * 2); };
    auto z = [floats](std::int32_t i) { return NativeRecords::Float(floats, i * 2 + 1); };
    // Points are joined in pairs, and an odd last point is joined to the one before it: five
    // points give 0-1, 2-3 and 3-4.
    for (std::int32_t i = 0; i + 1 < points; i += 2) Line(x(i), z(i), x(i + 1), z(i + 1), 0.15f, yellow, time);
    if (points % 2 == 1 && points > 1) Line(x(points - 2), z(points - 2), x(points - 1), z(points - 1), 0.15f, yellow, time);
  });
}

void NavMeshDrawer::DrawNavCells(const void* paths, float time) {
  const Color cyan{0, 1, 1, 1};
  EachEntry(paths, kNavPolyVertsSize, [&](const std::uint8_t*, const std::uint8_t* points, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      // Unlike in DrawNavPaths, the count is of points. Each is the low corner of a unit square:
      // (3, 5) is outlined up to (4, 6).
      const float x = NativeRecords::Float(points, i * 2);
      const float z = NativeRecords::Float(points, i * 2 + 1);
      Line(x, z, x, z + 1, 0.12f, cyan, time);
      Line(x, z + 1, x + 1, z + 1, 0.12f, cyan, time);
      Line(x + 1, z + 1, x + 1, z, 0.12f, cyan, time);
      Line(x + 1, z, x, z, 0.12f, cyan, time);
    }
  });
}

}  // namespace view
