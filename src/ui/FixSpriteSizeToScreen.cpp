/*
 * Sizes and places a sprite from the main camera's orthographic size and position; without a
 * usable texture only the position changes.
 */
#include "ui/FixSpriteSizeToScreen.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Transform.h"

namespace ui {

void FixSpriteSizeToScreen::FitSize() {
  platform::engine::Camera* camera = platform::engine::Camera::main();
  if (!camera) return;
  auto* renderer = GetComponent<platform::engine::SpriteRenderer>();
  const auto* texture = renderer && renderer->sprite ? renderer->sprite->texture().get() : nullptr;
  // Without a texture there is no aspect to keep: the sprite is left as it is.
  if (texture && texture->height() > 0) {
    const float o = camera->orthographicSize;
    renderer->drawMode = platform::engine::SpriteRenderer::DrawMode::Sliced;
    // The orthographic size is half the view's height. With size 5 and a 1920 by 1080 texture the
    // sprite becomes 10 high and 10 / 1080 * 1920, about 17.8, wide.
    renderer->size = {2.0f * o / static_cast<float>(texture->height()) * static_cast<float>(texture->width()), 2.0f * o};
  }
  const platform::engine::Vector3 own = transform().position();
  const platform::engine::Vector3 at = camera->transform().position();
  // The object keeps its own z in both cases, so it does not move to the camera's depth.
  transform().SetPosition(XYToOffset ? platform::engine::Vector3{at.x + own.x, at.y + own.y, own.z}
                                     : platform::engine::Vector3{at.x, at.y, own.z});
}

}  // namespace ui
