/*
 * Changes are written into one property block, which Push then hands whole to every renderer still
 * alive. A value stays in the block until it is overwritten, so each push also carries the earlier
 * ones. A nonzero m_Saturation shuts out Tint, Flicker and SetLightAffectRate until Recover or
 * Saturate sets it back to 0; Shake and SetAlpha work regardless.
 */
#include "presentation/MaterialEffector.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Time.h"

namespace view {

using platform::engine::Shader;
using platform::engine::Vector4;

namespace {

// Looked up once for the type.
struct Ids {
  int color = Shader::PropertyToID("_Color");
  int lightAffectRate = Shader::PropertyToID("_LightAffectRate");
  int flickerStartTime = Shader::PropertyToID("_FlickerStartTime");
  int flickerUnitSpeed = Shader::PropertyToID("_FlickerUnitSpeed");
  int flickerColor = Shader::PropertyToID("_FlickerColor");
  int shakeMoveVector = Shader::PropertyToID("_ShakeMoveVector");
  int shakeUnitSpeed = Shader::PropertyToID("_ShakeUnitSpeed");
  int shakeReboundTimes = Shader::PropertyToID("_ShakeReboundTimes");
  int saturation = Shader::PropertyToID("_Saturation");
  int saturateColorAdd = Shader::PropertyToID("_SaturateColorAdd");
};

// Built on the first call, so the shader names are not looked up during static initialisation.
const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

constexpr platform::engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void MaterialEffector::Push() {
  for (const auto& renderer : m_Renderers) {
    if (platform::engine::Renderer* target = renderer.Get()) target->SetPropertyBlock(m_MatProp);
  }
}

// Replaces the list without pushing: new renderers get the block at the next change.
void MaterialEffector::BindRenderer(const std::vector<platform::engine::Renderer*>& renderers) {
  m_Renderers.assign(renderers.begin(), renderers.end());
}

void MaterialEffector::UnBindRenderer() {
  // Has to come before the clear, since Push reaches only listed renderers.
  Tint(kWhite, false);
  m_Renderers.clear();
}

void MaterialEffector::Tint(platform::engine::Color c, bool backoff) {
  if (m_Saturation != 0.0f) return;
  // With backoff the colour passed in is ignored and white is used. The result is kept so that
  // SetAlpha can change the alpha alone.
  m_ColorValue = backoff ? kWhite : c;
  m_MatProp.SetColor(PropertyIds().color, m_ColorValue);
  Push();
}

void MaterialEffector::Flicker(platform::engine::Vector2 /*direction*/) {
  if (m_Saturation != 0.0f) return;
  const Ids& ids = PropertyIds();
  m_MatProp.SetFloat(ids.flickerStartTime, platform::engine::Time::time());
  // A speed is the inverse of a duration: 0.2 seconds gives 5.
  m_MatProp.SetFloat(ids.flickerUnitSpeed, 1.0f / SpendTime);
  m_MatProp.SetColor(ids.flickerColor, Color);
  Push();
  // Left in the block only: the next push carries them.
  m_MatProp.SetVector(ids.shakeMoveVector, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  m_MatProp.SetFloat(ids.shakeUnitSpeed, 0.0f);
}

void MaterialEffector::Shake(platform::engine::Vector2 dist, float time, float reboundTimes) {
  const Ids& ids = PropertyIds();
  m_MatProp.SetFloat(ids.flickerStartTime, platform::engine::Time::time());
  m_MatProp.SetVector(ids.shakeMoveVector, Vector4(dist.x, dist.y, 0.0f, 0.0f));
  // The floor avoids a division by zero and caps the speed at 100.
  m_MatProp.SetFloat(ids.shakeUnitSpeed, 1.0f / std::max(time, 0.01f));
  m_MatProp.SetFloat(ids.shakeReboundTimes, reboundTimes);
  Push();
}

void MaterialEffector::Saturate(float saturation, platform::engine::Color color, platform::engine::Color colorAdd) {
  const Ids& ids = PropertyIds();
  m_Saturation = saturation;
  // A zero speed goes out with this push, in place of any shake speed left in the block.
  m_MatProp.SetFloat(ids.shakeUnitSpeed, 0.0f);
  m_MatProp.SetColor(ids.flickerColor, color);
  m_MatProp.SetFloat(ids.saturation, saturation);
  m_MatProp.SetColor(ids.saturateColorAdd, colorAdd);
  Push();
}

void MaterialEffector::Recover() {
  if (m_Saturation > 0.0f) Saturate(0.0f, kWhite, kWhite);
}

void MaterialEffector::SetAlpha(float alpha) {
  m_ColorValue.a = alpha;
  m_MatProp.SetColor(PropertyIds().color, m_ColorValue);
  Push();
}

void MaterialEffector::SetLightAffectRate(float rate) {
  if (m_Saturation != 0.0f) return;
  m_MatProp.SetFloat(PropertyIds().lightAffectRate, rate);
  Push();
}

std::string MaterialEffector::ReportState() const {
  return "renderers=" + std::to_string(m_Renderers.size()) + " block " + m_MatProp.Describe();
}

}  // namespace view
