/*
 * Lays a road piece by moving its object, switching on the matching sprite and, for straight
 * pieces, resizing that sprite along one axis while keeping its thickness.
 */
#include "presentation/SceneMapRoad.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"

namespace view {

using platform::engine::SpriteRenderer;
using platform::engine::Vector3;

void SceneMapRoad::Awake() {
  // Read before any stretching; SetEndpoints does not renew it.
  if (SpriteRenderer* horiz = Horiz.Get()) Width = horiz->drawnSize().x;
}

void SceneMapRoad::SetEndpoints(Vector3 begin, Vector3 end) {
  transform().localPosition = (begin + end) * 0.5f;
  const float across = std::fabs(end.x - begin.x);
  // From x 1 to x 4 the piece sits at 2.5 and is 3 wide; any y difference then only shifts the
  // midpoint.
  if (across > 0.2f) {
    if (SpriteRenderer* horiz = Horiz.Get()) {
      horiz->gameObject()->SetActive(true);
      horiz->size = {across, horiz->size.y};
    }
    return;
  }
  if (SpriteRenderer* vertical = Vertical.Get()) {
    vertical->gameObject()->SetActive(true);
    vertical->size = {vertical->size.x, std::fabs(end.y - begin.y)};
  }
}

void SceneMapRoad::SetCorner(Vector3 corner, Vector3 /*end*/, bool lowerCorner) {
  transform().localPosition = corner;
  SpriteRenderer* piece = lowerCorner ? LowerCorner.Get() : UpperCorner.Get();
  if (piece != nullptr) piece->gameObject()->SetActive(true);
}

}  // namespace view
