// The per-object material driver of a character: one property block of the
// character shader pushed to a list of the object's renderers, for the hit
// flash, tints, shakes and saturation. While saturated, tints, flashes and
// light-rate changes are ignored. Renderers are held by reference and may go
// first. On a drawn object, which owns it; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class Renderer;
}

namespace view {

class MaterialEffector : public platform::engine::Component {
 public:
  float SpendTime = 0.2f;
  platform::engine::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
  // Authored; nothing reads them.
  float Offset = 1.0f;
  float ReboundTimes = 0.0f;

  void BindRenderer(const std::vector<platform::engine::Renderer*>& renderers);
  void UnBindRenderer();
  void Tint(platform::engine::Color c, bool backoff);
  // The direction is not used.
  void Flicker(platform::engine::Vector2 direction = {});
  void Shake(platform::engine::Vector2 dist, float time, float reboundTimes);
  void Saturate(float saturation, platform::engine::Color color, platform::engine::Color colorAdd);
  void Recover();
  void SetAlpha(float alpha);
  void SetLightAffectRate(float rate);
  void Reuse() {}

  const platform::engine::MaterialPropertyBlock& block() const { return m_MatProp; }
  int rendererCount() const { return static_cast<int>(m_Renderers.size()); }
  std::string TypeName() const override { return "MaterialEffector"; }
  std::string ReportState() const override;

 private:
  void Push();
  platform::engine::MaterialPropertyBlock m_MatProp;
  std::vector<platform::engine::ObjectRef<platform::engine::Renderer>> m_Renderers;
  platform::engine::Color m_ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  float m_Saturation = 0.0f;
};

}  // namespace view
