#include "platform/engine/Renderer.h"

#include "platform/engine/ParticleSystem.h"
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"

namespace platform::engine {

Material* Renderer::material() {
  if (!ownMaterial_) {
    ownMaterial_ = sharedMaterial ? Material::Copy(*sharedMaterial) : std::make_shared<Material>("Standard");
    sharedMaterial = ownMaterial_;
  }
  return ownMaterial_.get();
}

std::string Renderer::ReportState() const {
  std::string out = "order=" + std::to_string(sortingOrder) + " layer=" + sortingLayerName;
  if (!propertyBlock_.isEmpty()) out += " block=[" + propertyBlock_.Describe() + "]";
  return out;
}

Bounds SpriteRenderer::bounds() const {
  const Vector3 at = transform().position();
  if (!sprite || sprite->pixelsPerUnit() <= 0.0f) return Bounds::FromCenterSize(at, {});
  const Vector3 scale = transform().lossyScale();
  const float ppu = sprite->pixelsPerUnit();
  const float width = sprite->rect().width / ppu * std::fabs(scale.x);
  const float height = sprite->rect().height / ppu * std::fabs(scale.y);
  const Vector3 center(at.x + (0.5f - sprite->pivot().x) * width, at.y + (0.5f - sprite->pivot().y) * height, at.z);
  return Bounds::FromCenterSize(center, {width, height, 0.0f});
}

std::string SpriteRenderer::ReportState() const {
  std::string out = Renderer::ReportState();
  if (!sprite) return out + " sprite=none";
  const Rect& r = sprite->rect();
  return out + " sprite=" + sprite->name() + " rect=" + ShortestNumber(r.x) + "," + ShortestNumber(r.y) + "," +
         ShortestNumber(r.width) + "," + ShortestNumber(r.height) + " pivot=" + ShortestNumber(sprite->pivot().x) +
         "," + ShortestNumber(sprite->pivot().y) + " ppu=" + ShortestNumber(sprite->pixelsPerUnit());
}

std::string ParticleSystem::ReportState() const {
  return Renderer::ReportState() + (playing_ ? " playing" : " stopped") + (main.useUnscaledTime ? " unscaled" : "");
}

}  // namespace platform::engine
