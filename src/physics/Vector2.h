// The 2D vector every physics position, direction, normal and vertex is held in,
// and the `Vectex` helpers on it. Plain value type; each operation is one
// single-precision step in the written order so results are the same bit for bit
// on every build.
#pragma once

#include <cmath>

namespace physics {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float LengthSquared() const { return x * x + y * y; }
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return {s * v.x, s * v.y}; }
// Componentwise product.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

inline Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
inline Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
inline Vector2 Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }

// Static helpers on the 2D vector, with the 2D cross-product conventions.
struct Vectex {
  static constexpr float GetIdx(Vector2 v, int n) { return n == 0 ? v.x : v.y; }
  static constexpr float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
  static constexpr Vector2 Cross(Vector2 v, float s) { return {s * v.y, -s * v.x}; }
  static constexpr Vector2 Cross(float s, Vector2 v) { return {-s * v.y, s * v.x}; }
  static bool IsValid(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
};

}  // namespace physics
