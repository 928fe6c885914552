// A sprite: a rectangle of a texture in pixels (lower-left origin, as the
// texture's rows run), its pivot in 0..1 units of that rectangle and its
// pixels per unit, and the borders in pixels that a sliced draw keeps unstretched.
// Shares the texture. Held by std::shared_ptr; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rect.h"

namespace platform::engine {

class Texture2D;

class Sprite final : public Object {
 public:
  // Null for no texture, or a rectangle not inside the texture (or empty);
  // the reason goes to `error` when given, else to the log.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f, std::string* error = nullptr);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // Normalized pivot (0..1 per axis of the rectangle).
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Left, bottom, right, top, in pixels of the rectangle; zero by default.
  Vector4 border() const { return border_; }
  void SetBorder(Vector4 border) { border_ = border; }

  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  Vector4 border_;
};

}  // namespace platform::engine
