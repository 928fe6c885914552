/*
 * Turns the requested hole into fractions of the mask's own size and writes them to the image's
 * material, while the raycast test works from the widget or rectangle remembered beside it. A
 * remembered widget takes precedence over the rectangle, so the rectangle form of SetMask clears
 * the widget. Awake has to find the image before Write has an effect.
 */
#include "presentation/TutorialMask.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Assets.h"

namespace view {

using platform::engine::Vector2;
using platform::engine::Vector4;

void TutorialMask::Awake() { m_image = gameObject()->GetComponent<platform::gui::Image>(); }

Vector2 TutorialMask::OwnSize() const {
  const platform::engine::Rect own = platform::gui::RectTransform::RectOf(gameObject());
  return {own.width, own.height};
}

void TutorialMask::Write(Vector4 value) {
  platform::gui::Image* image = m_image.Get();
  if (image == nullptr) return;
  // The mask's own instance: other masks of the same material keep their holes.
  if (!image->material || image->material.use_count() > 1) {
    // The copy takes over the values listed here, so that only the hole differs. Once this image
    // alone holds the material, later calls write to it in place.
    auto own = std::make_shared<platform::gui::Material>();
    if (image->material) {
      own->SetName(image->material->name());
      own->shaderName = image->material->shaderName;
      own->shader = image->material->shader;
      own->color = image->material->color;
      own->floats = image->material->floats;
      own->vectors = image->material->vectors;
    }
    image->material = std::move(own);
  }
  image->material->vectors[kRectProperty] = value;
}

Vector4 TutorialMask::rect() const {
  const platform::gui::Image* image = m_image.Get();
  if (image == nullptr || !image->material) return {};
  auto found = image->material->vectors.find(kRectProperty);
  return found == image->material->vectors.end() ? Vector4() : found->second;
}

void TutorialMask::SetMask(platform::gui::RectTransform* target, Vector2 position, Vector2 scale) {
  m_event_area = target;
  if (target == nullptr) return;
  const Vector2 size = OwnSize();
  // A side of zero would make the fractions infinite or not a number, so the material is left
  // alone.
  if (size.x == 0.0f || size.y == 0.0f) return;
  const platform::engine::Rect area = target->rect();
  // scale is the extra share of the widget's size: a width of 100 with scale.x 0.5 on a mask 1000
  // wide gives 1.5 * 100 / 1000 = 0.15.
  Write({position.x / size.x, position.y / size.y, (1.0f + scale.x) * area.width / size.x,
         (1.0f + scale.y) * area.height / size.y});
}

void TutorialMask::SetMask(Vector2 position, Vector2 size) {
  m_rect_area = {position.x, position.y, size.x, size.y};
  m_event_area = nullptr;
  const Vector2 own = OwnSize();
  if (own.x == 0.0f || own.y == 0.0f) return;
  Write({position.x / own.x, position.y / own.y, size.x / own.x, size.y / own.y});
}

void TutorialMask::Reset() {
  if (m_image) Write({});
}

// True means that the mask takes the pointer event, false lets it through to what lies below;
// hence the negated tests.
bool TutorialMask::IsRaycastLocationValid(Vector2 screenPoint, const platform::engine::Camera* eventCamera) const {
  if (MaskEvent) return true;
  if (const platform::gui::RectTransform* target = m_event_area.Get())
    return !platform::gui::RectTransformUtility::RectangleContainsScreenPoint(*target, screenPoint, eventCamera);
  return !m_rect_area.Contains(screenPoint);
}

}  // namespace view
