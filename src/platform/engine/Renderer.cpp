#include "platform/engine/Renderer.h"

#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ShortestNumber.h"

namespace platform::engine {

std::string Renderer::ReportState() const {
  return "order=" + std::to_string(sortingOrder) + " layer=" + sortingLayerName;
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
