// The engine's mathematics: 2D, 3D and 4D vectors, axis-aligned boxes,
// rotations as quaternions and 4x4 matrices, in the engine's conventions (Y up, +Z forward,
// Euler angles in degrees applied Z, then X, then Y).
// Everything is single precision evaluated in the written order; sin, cos,
// asin and atan2 are taken in double precision on the widened value and
// narrowed, so results are the same on every machine. Plain values, any thread.
#pragma once

#include <cmath>

namespace platform::engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  // The single-precision values nearest to pi/180 and 180/pi.
  static constexpr float Deg2Rad = static_cast<float>(3.14159265358979323846 / 180.0);
  static constexpr float Rad2Deg = static_cast<float>(180.0 / 3.14159265358979323846);

  static float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
  static float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
  static float Asin(float a) { return static_cast<float>(std::asin(static_cast<double>(a))); }
  static float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  }
};

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {s * a.x, s * a.y}; }
  Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  // Componentwise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Exact componentwise equality (negative zero equals zero, NaN equals nothing).
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {s * a.x, s * a.y, s * a.z}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// A 4x4 matrix built from its four columns; entry (row, column). Indices
// outside 0 to 3 raise std::out_of_range.
class Matrix4x4 {
 public:
  constexpr Matrix4x4() = default;
  Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);

  float operator()(int row, int column) const;
  float& operator()(int row, int column);
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;

  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);

 private:
  float m_[4][4] = {};  // [row][column]
};

// An axis-aligned box given by its centre and its half sizes.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
};

// An axis-aligned rectangle by its lower-left corner and its size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // Edges included.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// An RGBA colour, each channel 0 to 1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  friend constexpr bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // The rotation by Euler angles in degrees: about Z first, then X, then Y.
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
  // The rotation that turns +Z onto `forward` and keeps `upwards` as near to +Y as it
  // can; the identity for a zero forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3(0.0f, 1.0f, 0.0f));

  // The Euler angles in degrees, each normalised to [0, 360).
  Vector3 eulerAngles() const;

  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Spherical interpolation along the shorter arc, t clamped to [0, 1]; the
  // result is normalised.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The conjugate: the inverse of a unit rotation.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  // The rotation by `degrees` about `axis` (normalised here); the identity for
  // a zero axis.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // The shortest rotation that turns `from` onto `to`; the identity when
  // either is zero.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  // In the header: the conversions and placements that rotate points do so
  // in their innermost loops, where a call costs as much as the arithmetic.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

}  // namespace platform::engine
