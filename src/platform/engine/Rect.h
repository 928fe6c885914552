// An axis-aligned rectangle of the engine: position of its lower-left corner
// and its size, in whatever units its user says (pixels or 0..1 texture units).
#pragma once

namespace platform::engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform::engine
