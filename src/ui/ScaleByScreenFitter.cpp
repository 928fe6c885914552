/*
 * Both updates try again each frame until the rectangle and the sizes they need are usable, then
 * write one result and set m_Done. The first writes the local scale and leaves the size delta
 * alone. The second multiplies the current size delta, so a second run would multiply an already
 * fitted size; m_Done prevents that.
 */
#include "ui/ScaleByScreenFitter.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace ui {

using platform::engine::Screen;
using platform::gui::RectTransform;

namespace {
RectTransform* RectOf(platform::engine::Component& fitter,
                      platform::engine::ObjectRef<RectTransform>& held) {
  // Looks the component up only while the held reference is empty, so an object that gains its
  // rectangle later is still fitted.
  if (!held.Get()) held = fitter.GetComponent<RectTransform>();
  return held.Get();
}
}  // namespace

void ScaleByScreenFitter::Update() {
  if (m_Done) return;
  RectTransform* rect = RectOf(*this, m_RectTfm);
  if (!rect) return;
  const platform::engine::Vector2 size = rect->sizeDelta();
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  // Every size divided by must be above 0 first.
  if (!(size.x > 0.0f) || !(width > 0.0f) || !(height > 0.0f)) return;
  float scale = 1.0f;
  if (ReferenceResolution.y > 0.0f) {
    if (!(ReferenceResolution.x > 0.0f)) return;
    const float screenRatio = width / height;
    const float referenceRatio = ReferenceResolution.x / ReferenceResolution.y;
    // Only a screen narrower than the reference enlarges: 1024x768 against 1920x1080 gives 1.778 /
    // 1.333, about 1.33. A wider screen keeps scale 1.
    if (screenRatio < referenceRatio) scale = referenceRatio / screenRatio;
  } else {
    if (!(size.y > 0.0f)) return;
    // Without a reference height the larger factor wins, so both sides are covered: a 1000x500
    // rectangle on a 2000x1500 screen takes 3, not 2.
    scale = std::max(width / size.x, height / size.y);
  }
  rect->transform().localScale = platform::engine::Vector3(scale, scale, 1.0f);
  m_Done = true;
  if (!ToRescale) SetEnabled(false);
}

void SizeByScreenFitter::Update() {
  if (m_Done) return;
  RectTransform* rect = RectOf(*this, m_RectTfm);
  if (!rect) return;
  platform::engine::Vector2 size = rect->sizeDelta();
  const float w = ReferenceSize.x > 0.0f ? ReferenceSize.x : size.x;
  const float h = ReferenceSize.y > 0.0f ? ReferenceSize.y : size.y;
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  if (!(size.x > 0.0f) || !(w > 0.0f) || !(h > 0.0f) || !(width > 0.0f) || !(height > 0.0f)) return;
  // Below 1 the screen is narrower than the reference shape, above 1 wider.
  const float ratio = (width / height) / (w / h);
  if (FullScreen && ratio < 0.9999f) {
    // Grows both sides alike: a ratio of 0.75 multiplies each by about 1.33.
    size = size * (1.0f / ratio);
  } else {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const float c = std::clamp(ratio, HorizRatioRange.x, std::max(HorizRatioRange.x, HorizRatioRange.y));
    if (FullScreen && ratio > c) {
      // With a range of 1 to 1.2 and a ratio of 1.5, the width grows by 1.5 and the height by
      // 1.25, so the shape widens by only 1.2.
      size = {size.x * ratio, size.y * (ratio / c)};
    } else {
      size.x *= c;
    }
  }
  rect->SetSizeDelta(size);
  m_Done = true;
  if (!ToRescale) SetEnabled(false);
}

}  // namespace ui
