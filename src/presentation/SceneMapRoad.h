// One road piece of a map screen, laid by the scripts: a horizontal or a
// vertical sliced sprite stretched between two points, or a corner sprite.
// The sprite renderers are children of its object, held by reference. On the
// road's object, which owns it; main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class SpriteRenderer;
}

namespace view {

class SceneMapRoad : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::engine::SpriteRenderer> Horiz;
  platform::engine::ObjectRef<platform::engine::SpriteRenderer> Vertical;
  platform::engine::ObjectRef<platform::engine::SpriteRenderer> UpperCorner;
  platform::engine::ObjectRef<platform::engine::SpriteRenderer> LowerCorner;
  // The horizontal piece's drawn width when the road was made.
  float Width = 0.0f;

  // At the midpoint: the horizontal piece across more than 0.2 of x, else the
  // vertical one over the y distance.
  void SetEndpoints(platform::engine::Vector3 begin, platform::engine::Vector3 end);
  // At the corner, showing the lower or the upper corner piece; `end` is not used.
  void SetCorner(platform::engine::Vector3 corner, platform::engine::Vector3 end, bool lowerCorner);

  std::string TypeName() const override { return "SceneMapRoad"; }

 protected:
  void Awake() override;
};

}  // namespace view
