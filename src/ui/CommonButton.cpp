/*
 * Turns pointer and submit events into click, long-press and drag callbacks, and tests pointers
 * against polygon shapes. For the button, the press handler clears the flags, the frame update
 * counts held time and raises the long press, and release and click then read those flags. Both
 * polygon widgets pass their raycast test to one shared helper. The hero element follows the
 * pointer while dragged, returns to its starting place, then looks for another hero element under
 * the pointer.
 */
#include "ui/CommonButton.h"

#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/gui/ProfilerMarker.h"
#include "platform/gui/RectTransform.h"

namespace ui {

using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::PointerEventData;
using platform::gui::RectTransform;
using platform::gui::RectTransformUtility;

// CommonButton ---------------------------------------------------------------------

void CommonButton::RemoveAllListeners() {
  onClick.RemoveAll();
  onLongPress.RemoveAll();
  onLongPressCancel.RemoveAll();
}

void CommonButton::OnPointerDown(PointerEventData& eventData) {
  // Cleared only by a new press, not by the release, so a click arriving after the release of a
  // long press is still refused.
  isLongPressTriggered = false;
  isDown = true;
  isLongPressing = false;
  pointerDownTime = 0;
  Selectable::OnPointerDown(eventData);
}

void CommonButton::Update() {
  // Counts down the pressed look of a submit. With 0.1 s and frames of 0.04 s it runs 0.06, 0.02,
  // -0.02, and the real selection state returns on that third frame.
  if (submitShownFor_ >= 0) {
    submitShownFor_ -= platform::engine::Time::unscaledDeltaTime();
    if (submitShownFor_ < 0) DoStateTransition(currentSelectionState(), false);
  }
  if (!isDown || isLongPressing) return;
  pointerDownTime += platform::engine::Time::unscaledDeltaTime();
  // Strictly longer: a press of exactly the threshold is still a click.
  if (pointerDownTime <= longPressThresholdTime) return;
  // Set before the event so that later frames return early: one press raises at most one long
  // press.
  isLongPressing = isLongPressTriggered = true;
  onLongPress.Invoke();
}

void CommonButton::OnPointerUp(PointerEventData& eventData) {
  isDown = false;
  pointerDownTime = 0;
  // A long-press listener may have destroyed the button: it then says nothing more.
  const platform::engine::ObjectRef<CommonButton> self(this);
  // The cancel event follows only a long press that has fired; a shorter hold releases without it.
  if (isLongPressing) {
    isLongPressing = false;
    onLongPressCancel.Invoke();
  }
  if (self.Get()) Selectable::OnPointerUp(eventData);
}

void CommonButton::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || isLongPressTriggered) return;
  Press();
}

void CommonButton::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  platform::gui::ProfilerMarkerScope marker("CommonButton.onClick");
  onClick.Invoke();
}

void CommonButton::OnSubmit() {
  // Taken before Press, because an onClick listener may destroy or disable the button; its state
  // is therefore tested again afterwards.
  const platform::engine::ObjectRef<CommonButton> self(this);
  if (!isLongPressTriggered) Press();
  if (!self.Get() || !isActiveAndEnabled() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, true);
  // A submit has no release to end the pressed state, so Update ends it when this time runs out.
  submitShownFor_ = colors.fadeDuration;
}

// Polygon hit areas ----------------------------------------------------------------

platform::engine::PolygonCollider2D* PolygonHitArea::Polygon(const platform::engine::Component& self) {
  if (!polygonCollider2D) polygonCollider2D = self.GetComponent<platform::engine::PolygonCollider2D>();
  return polygonCollider2D.Get();
}

bool PolygonHitArea::Hits(const platform::engine::Component& self, Vector2 screenPoint,
                          const platform::engine::Camera* eventCamera) {
  auto* collider = Polygon(self);
  auto* rect = self.GetComponent<RectTransform>();
  if (!collider || !rect) return false;
  Vector3 world;
  if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, eventCamera, world)) return false;
  // Stored once the point lies on the rectangle's plane, even if the polygon test below then
  // fails.
  point = world;
  return collider->OverlapPoint(Vector2{world.x, world.y});
}

// The raycast test keeps its last point: the engine's test is const, the hit point is not.
bool Polygon2D4Raycast::IsRaycastLocationValid(Vector2 screenPoint, const platform::engine::Camera* eventCamera) const {
  return const_cast<Polygon2D4Raycast*>(this)->Hits(*this, screenPoint, eventCamera);
}
void Polygon2D4Raycast::Print() const { platform::engine::Debug::Log("点击了"); }

bool Polygon2DImage::IsRaycastLocationValid(Vector2 screenPoint, const platform::engine::Camera* eventCamera) const {
  return const_cast<Polygon2DImage*>(this)->Hits(*this, screenPoint, eventCamera);
}
void Polygon2DImage::Print() const { platform::engine::Debug::Log("点击了"); }

// UIHeroDrag -----------------------------------------------------------------------

void UIHeroDrag::Awake() {
  clickable = true;
  rectTransform = GetComponent<RectTransform>();
  // Read once here; the end of each drag puts the element back at this position.
  if (auto* rect = rectTransform.Get()) originAnchoredPosition = rect->anchoredPosition();
}

bool UIHeroDrag::WorldPoint(const PointerEventData& eventData, Vector3& world) const {
  auto* rect = rectTransform.Get();
  return rect && RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, eventData.position,
                                                                          eventData.enterEventCamera, world);
}

void UIHeroDrag::OnBeginDrag(PointerEventData& eventData) {
  clickable = false;
  // Keeps the grabbed spot under the pointer: an element at x 10 grabbed at x 7 has offset 3, so a
  // pointer at x 20 puts it at x 23.
  if (WorldPoint(eventData, tmpStartPosition)) offset = transform().position() - tmpStartPosition;
  OnStartDrag.Invoke();
}

void UIHeroDrag::OnDrag(PointerEventData& eventData) {
  if (!WorldPoint(eventData, tmpDragPosition)) return;
  transform().SetPosition(tmpDragPosition + offset);
}

void UIHeroDrag::OnEndDrag(PointerEventData& eventData) {
  clickable = true;
  if (auto* rect = rectTransform.Get()) rect->SetAnchoredPosition(originAnchoredPosition);
  const platform::engine::ObjectRef<UIHeroDrag> self(this);
  OnFinishDrag.Invoke();
  if (!self.Get()) return;
  auto* events = platform::gui::EventSystem::current();
  if (!events) return;
  std::vector<platform::gui::RaycastResult> hits;
  events->RaycastAll(eventData, hits);
  for (const auto& hit : hits) {
    if (!hit.gameObject) continue;
    auto* other = hit.gameObject->GetComponent<UIHeroDrag>();
    // The dragged element may itself be among the hits, so it is passed over. The first other hero
    // element ends the search, giving one event per drop at most.
    if (!other || other == this) continue;
    OnRaycast.Invoke(hit.gameObject);
    return;
  }
}

void UIHeroDrag::OnPointerClick(PointerEventData&) {
  if (clickable && gameObject()->activeInHierarchy()) OnClick.Invoke();
}

}  // namespace ui
