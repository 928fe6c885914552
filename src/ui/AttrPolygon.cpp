#include "ui/AttrPolygon.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/RectTransform.h"

namespace ui {

using platform::engine::Vector2;

void AttrPolygon::DrawPolygon(int newSides) {
  sides = newSides;
  // Fewer than one side makes no array of negative length: the mesh stays empty.
  VerticesDistances.assign(static_cast<std::size_t>(std::max(newSides + 1, 0)), 0.0f);
  for (int i = 0; i < newSides; ++i) VerticesDistances[static_cast<std::size_t>(i)] = 1.0f;
  rotation = 0;
}

void AttrPolygon::DrawPolygon(int newSides, std::vector<float> distances) {
  DrawPolygon(newSides, std::move(distances), 0.0f);
}

void AttrPolygon::DrawPolygon(int newSides, std::vector<float> distances, float newRotation) {
  sides = newSides;
  VerticesDistances = std::move(distances);
  rotation = newRotation;
}

void AttrPolygon::SetVerticesDistances(int index, int percent) {
  if (index >= 1 && index <= sides && percent >= 0 && percent <= 100 &&
      static_cast<std::size_t>(index) <= VerticesDistances.size())
    VerticesDistances[static_cast<std::size_t>(index - 1)] = static_cast<float>(percent) * 0.01f;
  SetAllDirty();
}

void AttrPolygon::Start() {
  const auto* rect = rectTransform();
  if (!rect) return;
  const auto r = rect->rect();
  size = r.width > r.height ? r.height : r.width;
  thickness = std::clamp(thickness, 0.0f, size / 2);
}

void AttrPolygon::SetVbo(platform::gui::VertexHelper& mesh, const std::array<Vector2, 4>& positions) {
  static constexpr std::array<Vector2, 4> kUv{Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};
  // Four 8-bit channels, ties to even, as the vertex stream keeps colours.
  auto channel = [](float c) { return std::nearbyint(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; };
  const auto& c = color();
  const platform::engine::Color colour{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  const int start = static_cast<int>(mesh.vertices.size());
  for (std::size_t i = 0; i < 4; ++i) {
    vbo_[i] = platform::gui::UIVertex{};
    vbo_[i].position = platform::engine::Vector3(positions[i].x, positions[i].y, 0);
    vbo_[i].uv = kUv[i];
    vbo_[i].color = colour;
    mesh.vertices.push_back(vbo_[i]);
  }
  mesh.indices.insert(mesh.indices.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

void AttrPolygon::OnPopulateMesh(platform::gui::VertexHelper& mesh) {
  mesh.Clear();
  if (sides < 1) return;
  if (VerticesDistances.size() != static_cast<std::size_t>(sides) + 1) {
    VerticesDistances.assign(static_cast<std::size_t>(sides) + 1, 1.0f);
    VerticesDistances.back() = 0.0f;
  }
  VerticesDistances.back() = VerticesDistances.front();
  const float step = 360.0f / static_cast<float>(sides);
  const auto* rect = rectTransform();
  const float px = rect ? rect->pivot().x : 0.5f;
  Vector2 prevOuter{0, 0};
  Vector2 prevInner{0, 0};
  auto opposite = [](Vector2 a, Vector2 b) { return a.x * b.x < 0 || a.y * b.y < 0; };
  for (int i = 0; i <= sides; ++i) {
    const float d = VerticesDistances[static_cast<std::size_t>(i)];
    const float o = -px * size * d;
    const float n = thickness - px * size * d;
    const float angle = (360.0f - rotation + step * static_cast<float>(sides - i)) * 0.017453292f;
    // Taken in double and rounded, so that every library gives the same bits.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const Vector2 outer{o * c, o * s};
    Vector2 inner{0, 0};
    if (fill) {
      prevInner = Vector2{0, 0};
    } else {
      inner = Vector2{n * c, n * s};
      if (opposite(inner, outer)) inner = Vector2{0, 0};
      if (opposite(prevInner, prevOuter)) prevInner = Vector2{0, 0};
    }
    SetVbo(mesh, {prevOuter, outer, inner, prevInner});
    prevOuter = outer;
    prevInner = inner;
  }
}

}  // namespace ui
