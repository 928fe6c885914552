// `Vec2`: the engine's own 2D vector beside `Vector2`, used where fixture
// outlines are handed to debug drawing. Plain value.
#pragma once

#include <span>
#include <vector>

#include "physics/Vector2.h"

namespace physics {

struct Vec2 {
  float X = 0.0f;
  float Y = 0.0f;

  Vec2() = default;
  Vec2(float x, float y) : X(x), Y(y) {}
  explicit Vec2(float x) : X(x), Y(x) {}
  Vec2(Vector2 v) : X(v.x), Y(v.y) {}
  operator Vector2() const { return {X, Y}; }

  void Set(float x, float y) { X = x; Y = y; }
  void Set(float xy) { X = xy; Y = xy; }
  void SetZero() { X = 0.0f; Y = 0.0f; }
  float Length() const;
  float LengthSquared() const { return X * X + Y * Y; }
  // Returns the length; a vector shorter than epsilon is left unchanged and 0 returned.
  float Normalize();
  bool IsValid() const;
  bool Equals(const Vec2& o) const { return X == o.X && Y == o.Y; }

  Vec2 operator-() const { return {-X, -Y}; }
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.X + b.X, a.Y + b.Y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.X - b.X, a.Y - b.Y}; }
  friend Vec2 operator*(Vec2 v, float s) { return {v.X * s, v.Y * s}; }
  friend Vec2 operator*(float s, Vec2 v) { return {s * v.X, s * v.Y}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.Equals(b); }

  static Vec2 Zero() { return {}; }
  static float Dot(Vec2 a, Vec2 b) { return a.X * b.X + a.Y * b.Y; }
  static float Cross(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }
  static Vec2 Cross(Vec2 v, float s) { return {s * v.Y, -s * v.X}; }
  static Vec2 Cross(float s, Vec2 v) { return {-s * v.Y, s * v.X}; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static float DistanceSquared(Vec2 a, Vec2 b) { return (a - b).LengthSquared(); }
  static std::vector<Vec2> ConvertArray(std::span<const Vector2> vertices);
};

}  // namespace physics
