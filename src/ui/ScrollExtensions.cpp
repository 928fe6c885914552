/*
 * Decides, when a drag begins, whether a scroll view handles it or passes it to the containers
 * above, and keeps to that choice until the drag ends. The parents are found by walking up the
 * object tree and are reached through the event system, while a touch forwarder calls the list
 * around it directly, so that list's own routing still applies. ScrollRectEx adds a flag, raised
 * by position changes and used up by the next late update, which lets an idle list skip its work.
 */
#include "ui/ScrollExtensions.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "ui/UICenterSelectedList.h"

namespace ui {

using platform::engine::GameObject;
using platform::gui::ExecuteEvents;
using platform::gui::PointerEventData;
using platform::gui::ScrollRect;

namespace {

template <class T>
T* NearestAbove(GameObject* from) {
  // The walk includes the starting object itself; a component already destroyed is passed over and
  // the search goes on upwards.
  for (GameObject* at = from; at; at = at->parent())
    if (T* found = at->GetComponent<T>(); found && !found->IsDestroyed()) return found;
  return nullptr;
}

}  // namespace

void MagneticScrollRectChild::CheckMagneticParent() {
  // Only a live magnetic container ends the searching. With just a list above, or nothing, each
  // drag that begins searches again.
  if (m_parentMagneticScrollRect.Get()) return;
  GameObject* parent = gameObject()->parent();
  if (!parent) return;
  m_parentMagneticScrollRect = NearestAbove<platform::gui::MagneticScrollRect>(parent);
  m_parentUICenterSelectedList = NearestAbove<UICenterSelectedList>(parent);
}

bool MagneticScrollRectChild::HasParent() const {
  return m_parentMagneticScrollRect.Get() || m_parentUICenterSelectedList.Get();
}

template <class H>
void MagneticScrollRectChild::SendToParents(PointerEventData& eventData, void (H::*handler)(PointerEventData&)) {
  // Through the event system, as any other event of the parents' objects.
  const std::function<void(H&)> call = [&eventData, handler](H& h) { (h.*handler)(eventData); };
  // Both parents receive the event when both are known, the magnetic container first.
  if (auto* magnetic = m_parentMagneticScrollRect.Get()) ExecuteEvents::Execute<H>(magnetic->gameObject(), call);
  if (auto* list = m_parentUICenterSelectedList.Get()) ExecuteEvents::Execute<H>(list->gameObject(), call);
}

void MagneticScrollRectChild::OnBeginDrag(PointerEventData& eventData) {
  if (!dragAble) return;
  // Raised before the route is chosen, so listeners also hear of drags that end up with the
  // parents.
  onScrollRectBeginDragEvent.Invoke();
  CheckMagneticParent();
  // A drag whose end was ignored because dragAble had been switched off can leave this set, so
  // each new drag starts from false.
  routeToParent = false;
  if (!HasParent()) {
    ScrollRect::OnBeginDrag(eventData);
    return;
  }
  const float dx = std::fabs(eventData.delta.x), dy = std::fabs(eventData.delta.y);
  bool ownToo = false;
  if (vertical) {
    // In a view that scrolls only vertically, a first delta of (8, 3) goes to the parents and (3,
    // 8) stays here.
    if (dx > dy)
      routeToParent = true;
    else if (horizontal)
      routeToParent = dx < dy;
  } else if (horizontal) {
    routeToParent = dx < dy;
  } else {
    // With no axis of its own the view hands the drag up, but its own begin still runs.
    routeToParent = true;
    ownToo = true;
  }
  if (!routeToParent || ownToo) ScrollRect::OnBeginDrag(eventData);
  if (!routeToParent) return;
  SendToParents<platform::gui::IBeginDragHandler>(eventData, &platform::gui::IBeginDragHandler::OnBeginDrag);
}

void MagneticScrollRectChild::OnDrag(PointerEventData& eventData) {
  if (!dragAble) return;
  // The route comes from the begin, so a finger that changes direction does not change it. If the
  // parents vanish during the drag, the moves fall back to this view.
  if (!HasParent() || !routeToParent) {
    ScrollRect::OnDrag(eventData);
    return;
  }
  SendToParents<platform::gui::IDragHandler>(eventData, &platform::gui::IDragHandler::OnDrag);
}

void MagneticScrollRectChild::OnEndDrag(PointerEventData& eventData) {
  if (!dragAble) return;
  onScrollRectEndRectDragEvent.Invoke();
  if (!HasParent()) {
    ScrollRect::OnEndDrag(eventData);
    return;
  }
  if (routeToParent)
    SendToParents<platform::gui::IEndDragHandler>(eventData, &platform::gui::IEndDragHandler::OnEndDrag);
  else
    ScrollRect::OnEndDrag(eventData);
  // OnScroll reads this flag too; clearing it gives the wheel back to this view after a routed
  // drag.
  routeToParent = false;
}

void MagneticScrollRectChild::OnScroll(PointerEventData& eventData) {
  if (!scrollAble) return;
  if (!HasParent() || !routeToParent) {
    ScrollRect::OnScroll(eventData);
    return;
  }
  SendToParents<platform::gui::IScrollHandler>(eventData, &platform::gui::IScrollHandler::OnScroll);
}

void MagneticScrollRectChild::OnPointerDown(PointerEventData& eventData) {
  // Presses go up whatever route a drag has. No search is made here, so the parents must already
  // be held, as they are after CheckMagneticParent has found them.
  if (HasParent())
    SendToParents<platform::gui::IPointerDownHandler>(eventData, &platform::gui::IPointerDownHandler::OnPointerDown);
}

void MagneticScrollRectChild::OnPointerUp(PointerEventData& eventData) {
  if (HasParent())
    SendToParents<platform::gui::IPointerUpHandler>(eventData, &platform::gui::IPointerUpHandler::OnPointerUp);
}

ScrollRectEx* ScrollRectEx::ReplaceScrollRect(ScrollRect* scrollRect) {
  if (!scrollRect || scrollRect->IsDestroyed()) return nullptr;
  GameObject* object = scrollRect->gameObject();
  // Everything to be carried over is read before the old view is destroyed, since it cannot be
  // read afterwards.
  auto content = scrollRect->content;
  const bool horizontal = scrollRect->horizontal, vertical = scrollRect->vertical;
  auto viewport = scrollRect->viewport;
  auto hBar = scrollRect->horizontalScrollbar, vBar = scrollRect->verticalScrollbar;
  const auto hMode = scrollRect->horizontalScrollbarVisibility, vMode = scrollRect->verticalScrollbarVisibility;
  // Destroyed at once so that the old view is gone before its successor is added to the same
  // object. If that adding fails, null is returned and the object has neither.
  platform::engine::Object::DestroyImmediate(scrollRect);
  auto* made = object->AddComponent<ScrollRectEx>();
  if (!made) return nullptr;
  made->content = content;
  made->horizontal = horizontal;
  made->vertical = vertical;
  made->viewport = viewport;
  made->horizontalScrollbar = hBar;
  made->verticalScrollbar = vBar;
  made->horizontalScrollbarVisibility = hMode;
  made->verticalScrollbarVisibility = vMode;
  return made;
}

void ScrollRectEx::Start() {
  horizontalScrollbarVisibility = ScrollbarVisibility::AutoHide;
  verticalScrollbarVisibility = ScrollbarVisibility::AutoHide;
}

void ScrollRectEx::LateUpdate() {
  // Runs while there is velocity, or once after the flag was raised. The flag starts true, so the
  // first late update does its work.
  if (!m_isLateUpdate && velocity.x == 0.0f && velocity.y == 0.0f) return;
  // Cleared before the base runs, so a position set through the overrides below during that work
  // asks for one more pass.
  m_isLateUpdate = false;
  ++lateUpdatesRun_;
  ScrollRect::LateUpdate();
}

void ScrollRectEx::SetContentAnchoredPosition(platform::engine::Vector2 position) {
  // A position set from code may come with zero velocity; without the flag the late update that
  // follows would be skipped.
  m_isLateUpdate = true;
  ScrollRect::SetContentAnchoredPosition(position);
}

void ScrollRectEx::SetNormalizedPosition(float value, int axis) {
  m_isLateUpdate = true;
  ScrollRect::SetNormalizedPosition(value, axis);
}

void ScrollRectWithEvent::OnBeginDrag(PointerEventData& eventData) {
  // The switch is read at each event, not remembered from the begin, so a change takes effect even
  // during a drag.
  if (dragAble) ScrollRect::OnBeginDrag(eventData);
}
void ScrollRectWithEvent::OnDrag(PointerEventData& eventData) {
  if (dragAble) ScrollRect::OnDrag(eventData);
}
void ScrollRectWithEvent::OnEndDrag(PointerEventData& eventData) {
  if (dragAble) ScrollRect::OnEndDrag(eventData);
}
void ScrollRectWithEvent::OnScroll(PointerEventData& eventData) {
  if (scrollAble) ScrollRect::OnScroll(eventData);
}
void ScrollRectWithEvent::LayoutComplete() {
  // The base finishes first, so listeners find the layout complete.
  ScrollRect::LayoutComplete();
  onLayoutComplete.Invoke();
}

namespace {
// Searched for at each event and starting with the widget's own object; with no list found, the
// event is dropped.
ScrollRectEx* ListAround(GameObject* object) { return NearestAbove<ScrollRectEx>(object); }
}  // namespace

void ScrollViewRectTouchEvent::OnBeginDrag(PointerEventData& eventData) {
  if (auto* list = ListAround(gameObject())) list->OnBeginDrag(eventData);
}
void ScrollViewRectTouchEvent::OnDrag(PointerEventData& eventData) {
  if (auto* list = ListAround(gameObject())) list->OnDrag(eventData);
}
void ScrollViewRectTouchEvent::OnEndDrag(PointerEventData& eventData) {
  if (auto* list = ListAround(gameObject())) list->OnEndDrag(eventData);
}

}  // namespace ui
