// `DebugDraw`: the drawing back end a caller may give the world to see its
// shapes, joints, pairs, boxes and centres of mass. The world only calls it
// from `DrawDebugData`, on the caller's thread.
#pragma once

#include <cstdint>

#include "physics/Transform.h"
#include "physics/Vec2.h"

namespace physics {

enum class DrawFlags : std::uint32_t { Shape = 1, Joint = 2, Aabb = 8, Pair = 32, CenterOfMass = 64 };

struct Color {
  float R = 0.0f, G = 0.0f, B = 0.0f, A = 1.0f;

  Color() = default;
  Color(float r, float g, float b, float a = 1.0f) : R(r), G(g), B(b), A(a) {}
  void Set(float r, float g, float b, float a = 1.0f) { *this = Color(r, g, b, a); }
};

class DebugDraw {
 public:
  virtual ~DebugDraw() = default;

  std::uint32_t Flags() const { return _drawFlags; }
  void Flags(std::uint32_t flags) { _drawFlags = flags; }
  void AppendFlags(DrawFlags flags) { _drawFlags |= static_cast<std::uint32_t>(flags); }
  void ClearFlags(DrawFlags flags) { _drawFlags &= ~static_cast<std::uint32_t>(flags); }
  bool HasFlag(DrawFlags flag) const { return (_drawFlags & static_cast<std::uint32_t>(flag)) != 0; }

  virtual void DrawTransform(const Transform& xf) = 0;
  virtual void DrawPoint(Vector2 position, float size, const Color& color) = 0;
  virtual void DrawPolygon(const Vec2* vertices, int vertexCount, const Color& color) = 0;
  virtual void DrawSolidPolygon(const Vec2* vertices, int vertexCount, const Color& color) = 0;
  virtual void DrawCircle(Vec2 center, float radius, const Color& color) = 0;
  virtual void DrawSolidCircle(Vec2 center, float radius, Vec2 axis, const Color& color) = 0;
  virtual void DrawSegment(Vec2 p1, Vec2 p2, const Color& color) = 0;

 private:
  std::uint32_t _drawFlags = 0;
};

}  // namespace physics
