/*
 * Builds sprites over a shared texture. Create is the checking way in: it tests the texture,
 * rectangle and scale before constructing, while the public constructor, which make_shared needs,
 * takes its arguments unchecked.
 */
#include "platform/engine/Sprite.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  // Reads the member, since the parameter of the same purpose has already been moved from.
  SetName(texture_ ? texture_->name() : "Sprite");
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::string* error) {
  auto fail = [&](std::string reason) -> std::shared_ptr<Sprite> {
    if (error) *error = std::move(reason);
    else Debug::LogError("Sprite.Create: " + reason);
    return nullptr;
  };
  if (!texture) return fail("no texture");
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  // The comparisons are negated so that NaN fails them too. On a 64 pixel wide texture, x 32 with
  // width 32 passes because 64 is not above 64; width 33 is refused.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || !(rect.x >= 0.0f) || !(rect.y >= 0.0f) ||
      rect.x + rect.width > w || rect.y + rect.height > h) {
    return fail("Could not create sprite (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                ") from a texture of " + std::to_string(texture->width()) + " x " +
                std::to_string(texture->height()) + ": the rectangle lies outside the texture");
  }
  if (!(pixelsPerUnit > 0.0f)) return fail("pixels per unit must be above 0");
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace platform::engine
