#include "ui/UIDraggableButton.h"

#include <algorithm>

namespace ui {

using platform::engine::Vector3;
using platform::gui::RectTransform;
using platform::gui::RectTransformUtility;

void UIDraggableButton::Start() {
  m_clickable = true;
  m_rectTransform = GetComponent<RectTransform>();
}

void UIDraggableButton::SetDragRange() {
  RectTransform* c = container.Get();
  RectTransform* b = m_rectTransform.Get();
  if (!c || !b) return;
  // Sizes in world units, as the positions are: on a canvas scaled to its
  // camera a rectangle's pixels are not world units.
  const Vector3 cp = c->transform().position();
  const Vector3 cs = c->transform().lossyScale(), bs = b->transform().lossyScale();
  const float cw = c->rect().width * cs.x, ch = c->rect().height * cs.y;
  const float bw = b->rect().width * bs.x;
  const float bh = b->rect().height * bs.y;
  const auto cPivot = c->pivot(), bPivot = b->pivot();
  minX = cp.x - cPivot.x * cw + bw * bPivot.x;
  maxX = cp.x + (1.0f - cPivot.x) * cw - bw * (1.0f - bPivot.x);
  minY = cp.y - cPivot.y * ch + bh * bPivot.y;
  maxY = cp.y + (1.0f - cPivot.y) * ch - bh * (1.0f - bPivot.y);
}

bool UIDraggableButton::PointerWorld(const platform::gui::PointerEventData& eventData, Vector3& world) const {
  RectTransform* rect = m_rectTransform.Get();
  return rect &&
         RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, eventData.position, eventData.pressEventCamera,
                                                                  world);
}

void UIDraggableButton::OnBeginDrag(platform::gui::PointerEventData& eventData) {
  m_clickable = false;
  if (!m_rectTransform.Get()) m_rectTransform = GetComponent<RectTransform>();
  if (container.Get()) SetDragRange();
  Vector3 world;
  if (PointerWorld(eventData, world)) m_offset = transform().position() - world;
}

void UIDraggableButton::OnDrag(platform::gui::PointerEventData& eventData) {
  Vector3 world;
  if (!PointerWorld(eventData, world)) return;
  Vector3 position = world + m_offset;
  if (container.Get()) {
    position.x = std::clamp(position.x, std::min(minX, maxX), std::max(minX, maxX));
    position.y = std::clamp(position.y, std::min(minY, maxY), std::max(minY, maxY));
  }
  transform().SetPosition(position);
}

void UIDraggableButton::OnEndDrag(platform::gui::PointerEventData& eventData) {
  (void)eventData;
  m_clickable = true;
}

void UIDraggableButton::OnPointerClick(platform::gui::PointerEventData& eventData) {
  (void)eventData;
  if (m_clickable && gameObject()->activeSelf()) m_OnClick.Invoke();
}

}  // namespace ui
