/*
 * Gives renderers their own material on demand, works out the size and box of sprites, and writes
 * the state text that scene dumps show. The derived ReportState methods of SpriteRenderer and
 * ParticleSystem append to the base text, while SpriteMask writes its own and leaves the sorting
 * values out.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/ParticleSystem.h"
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"

namespace platform::engine {

Material* Renderer::material() {
  if (!ownMaterial_) {
    ownMaterial_ = sharedMaterial ? Material::Copy(*sharedMaterial) : std::make_shared<Material>("Standard");
    // The shared pointer moves to the copy as well, so code that reads sharedMaterial afterwards
    // sees the changes made through material().
    sharedMaterial = ownMaterial_;
  }
  return ownMaterial_.get();
}

namespace {
// Both tables are indexed by the enum's integer value, so their order must follow
// SpriteMaskInteraction and DrawMode.
constexpr const char* kMaskInteractions[] = {"none", "inside", "outside"};
constexpr const char* kDrawModes[] = {"simple", "sliced", "tiled"};

// Only a sprite that has borders says so, so that other dumps stay as they were.
std::string Borders(const Sprite& sprite) {
  const Vector4 b = sprite.border();
  if (b == Vector4()) return {};
  return " border=" + ShortestNumber(b.x) + "," + ShortestNumber(b.y) + "," + ShortestNumber(b.z) + "," +
         ShortestNumber(b.w);
}
}  // namespace

std::string Renderer::ReportState() const {
  std::string out = "order=" + std::to_string(sortingOrder) + " layer=" + sortingLayerName;
  if (maskInteraction != SpriteMaskInteraction::None)
    out += std::string(" mask=") + kMaskInteractions[static_cast<int>(maskInteraction)];
  if (!propertyBlock_.isEmpty()) out += " block=[" + propertyBlock_.Describe() + "]";
  return out;
}

Bounds SpriteRenderer::bounds() const {
  const Vector3 at = transform().position();
  // Without a usable sprite the box shrinks to the object's position; the test also keeps zero out
  // of the divisions below.
  if (!sprite || sprite->pixelsPerUnit() <= 0.0f) return Bounds::FromCenterSize(at, {});
  const Vector3 scale = transform().lossyScale();
  const float ppu = sprite->pixelsPerUnit();
  // A sprite 100 pixels wide at 50 pixels per unit and scale 2 is 100 / 50 * 2 = 4 units wide. The
  // absolute value keeps the size positive for a mirrored object.
  const float width = sprite->rect().width / ppu * std::fabs(scale.x);
  const float height = sprite->rect().height / ppu * std::fabs(scale.y);
  // The object's position is where the pivot lies, so the centre is off by the pivot's distance
  // from 0.5: with pivot x 0 and width 4 it lies 2 units to the right.
  const Vector3 center(at.x + (0.5f - sprite->pivot().x) * width, at.y + (0.5f - sprite->pivot().y) * height, at.z);
  return Bounds::FromCenterSize(center, {width, height, 0.0f});
}

Vector2 SpriteRenderer::drawnSize() const {
  if (drawMode != DrawMode::Simple) return size;
  if (!sprite || sprite->pixelsPerUnit() <= 0.0f) return {};
  return {sprite->rect().width / sprite->pixelsPerUnit(), sprite->rect().height / sprite->pixelsPerUnit()};
}

std::string SpriteRenderer::ReportState() const {
  std::string out = Renderer::ReportState();
  if (drawMode != DrawMode::Simple) {
    out += std::string(" draw=") + kDrawModes[static_cast<int>(drawMode)] + " size=" + ShortestNumber(size.x) + "," +
           ShortestNumber(size.y);
  }
  if (!sprite) return out + " sprite=none";
  const Rect& r = sprite->rect();
  return out + " sprite=" + sprite->name() + " rect=" + ShortestNumber(r.x) + "," + ShortestNumber(r.y) + "," +
         ShortestNumber(r.width) + "," + ShortestNumber(r.height) + " pivot=" + ShortestNumber(sprite->pivot().x) +
         "," + ShortestNumber(sprite->pivot().y) + " ppu=" + ShortestNumber(sprite->pixelsPerUnit()) +
         Borders(*sprite);
}

std::string SpriteMask::ReportState() const {
  return std::string(enabled() ? "cuts" : "off") + " sprite=" + (sprite ? sprite->name() : "none");
}

std::string ParticleSystem::ReportState() const {
  return Renderer::ReportState() + (playing_ ? " playing" : " stopped") + (main.useUnscaledTime ? " unscaled" : "");
}

}  // namespace platform::engine
