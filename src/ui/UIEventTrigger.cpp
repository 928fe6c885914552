#include "ui/UIEventTrigger.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::Time;
using platform::gui::ScrollRect;
using platform::gui::Selectable;

UIEventTrigger* UIEventTrigger::Get(GameObject* go, bool bAutoAdd) {
  if (!go) return nullptr;
  auto* trigger = go->GetComponent<UIEventTrigger>();
  if (!trigger) trigger = go->AddComponent<UIEventTrigger>();
  if (!trigger) return nullptr;
  if (bAutoAdd && !go->GetComponent<Selectable>()) go->AddComponent<Selectable>();
  if (!trigger->m_scrollRect.Get()) trigger->m_scrollRect = go->GetComponentInParent<ScrollRect>();
  return trigger;
}

UIEventTrigger* UIEventTrigger::Get(platform::engine::Transform* trans, bool bAutoAdd) {
  return trans ? Get(trans->gameObject(), bAutoAdd) : nullptr;
}

void UIEventTrigger::ToggleEventForLua(platform::gui::Toggle* tg,
                                       std::function<void(GameObject*, bool)> onToggleEvent) {
  if (!tg) return;
  tg->onValueChanged.RemoveAllListeners();
  platform::engine::ObjectRef<platform::gui::Toggle> held(tg);
  tg->onValueChanged.AddListener([held, onToggleEvent = std::move(onToggleEvent)](bool isOn) {
    platform::gui::Toggle* live = held.Get();
    if (live && onToggleEvent) onToggleEvent(live->gameObject(), isOn);
  });
}

void UIEventTrigger::Start() {
  Get(&transform(), true);
  ScrollRect* scroll = m_scrollRect.Get();
  if (!scroll) return;
  if (scroll->vertical) {
    scrollCrossMode = ScrollCrossMode::Vertical;
  } else if (scroll->horizontal) {
    scrollCrossMode = ScrollCrossMode::Horizontal;
  }
}

void UIEventTrigger::Update() {
  if (enableClickInterval) lastClickTime -= Time::deltaTime();
  if (!m_isPointDown || m_isLongPressTriggered || !(Time::time() - m_pointDownTime > LONG_PRESS_DELAY)) return;
  m_isLongPressTriggered = true;
  if (!onLongPress) return;
  Call(onLongPress, &m_LongPressEventData);
  if (m_Transition == Selectable::Transition::Animation) TriggerAnimation(m_AnimationTriggers.pressedTrigger);
}

void UIEventTrigger::TriggerAnimation(const std::string& triggername) {
  platform::gui::Animator* live = animator.Get();
  if (m_Transition != Selectable::Transition::Animation || !live || !live->isActiveAndEnabled() ||
      !live->runtimeAnimatorController || triggername.empty())
    return;
  const platform::gui::AnimationTriggers& t = m_AnimationTriggers;
  for (const std::string* name : {&t.normalTrigger, &t.highlightedTrigger, &t.pressedTrigger, &t.selectedTrigger,
                                  &t.disabledTrigger})
    live->ResetTrigger(*name);
  live->SetTrigger(triggername);
}

bool UIEventTrigger::CheckCanBeginDrag(const PointerEventData& eventData) const {
  const platform::engine::Vector2 p = eventData.position;
  const platform::engine::Vector3 o = transform().position();
  auto side = [](float margin, float beyond) { return margin > 0.0f ? beyond > margin : margin == 0.0f; };
  return side(m_beginDragOffsetTop, p.y - o.y) || side(m_beginDragOffsetBottom, o.y - p.y) ||
         side(m_beginDragOffsetLeft, o.x - p.x) || side(m_beginDragOffsetRight, p.x - o.x);
}

float UIEventTrigger::DragAngle(const PointerEventData& eventData) {
  const double x = static_cast<double>(eventData.pressPosition.x) - eventData.position.x;
  const double y = static_cast<double>(eventData.pressPosition.y) - eventData.position.y;
  if (x == 0.0 && y == 0.0) return 0.0f;
  // From up (0, 1) to (x, y): the cross product's sign turns it.
  const double degrees = std::atan2(-x, y) * 180.0 / 3.14159265358979323846;
  return static_cast<float>(std::round(degrees * 1e4) / 1e4);
}

bool UIEventTrigger::IsRightAxisScroll(const PointerEventData& eventData) const {
  if (scrollCrossMode == ScrollCrossMode::None) return false;
  const float angle = DragAngle(eventData);
  if (scrollCrossMode == ScrollCrossMode::Vertical) {
    const bool upper = angle >= 22.5f && angle <= 157.5f;
    const bool lower = angle >= -157.5f && angle <= -22.5f;
    return !upper && !lower;
  }
  return (angle >= 67.5f && angle <= 112.5f) || (angle >= -112.5f && angle <= -67.5f);
}

void UIEventTrigger::OnPointerEnter(PointerEventData& eventData) { Call(onEnter, &eventData); }

void UIEventTrigger::OnPointerExit(PointerEventData& eventData) {
  m_isPointDown = false;
  Call(onExit, &eventData);
}

void UIEventTrigger::OnPointerDown(PointerEventData& eventData) {
  m_pointDownTime = Time::time();
  m_LongPressEventData = eventData;
  m_isPointDown = true;
  m_isLongPressTriggered = false;
  Call(onDown, &eventData);
}

void UIEventTrigger::OnPointerUp(PointerEventData& eventData) {
  m_isPointDown = false;
  Call(onUp, &eventData);
}

void UIEventTrigger::OnPointerClick(PointerEventData& eventData) {
  if (m_isLongPressTriggered || eventData.dragging) return;
  if (!onClick || (enableClickInterval && lastClickTime > 0.0f)) return;
  // Kept while the listeners run: one of them may replace the event.
  const std::shared_ptr<UITouchEvent> click = onClick;
  click->Invoke();
  lastClickTime = clickIntervalTime;
}

void UIEventTrigger::OnBeginDrag(PointerEventData& eventData) {
  m_isPointDown = false;
  m_isLongPressTriggered = false;
  bScrollCross = IsRightAxisScroll(eventData);
  if (onBeginDrag && CheckCanBeginDrag(eventData)) {
    Call(onBeginDrag, &eventData);
    m_bIsBeginDragging = true;
  }
  ScrollRect* scroll = m_scrollRect.Get();
  if (scroll && bScrollCross) scroll->OnBeginDrag(eventData);
}

void UIEventTrigger::OnDrag(PointerEventData& eventData) {
  if (!m_bIsBeginDragging && onBeginDrag && CheckCanBeginDrag(eventData)) {
    Call(onBeginDrag, &eventData);
    m_bIsBeginDragging = true;
  }
  if (m_bIsBeginDragging) Call(onDrag, &eventData);
  ScrollRect* scroll = m_scrollRect.Get();
  if (scroll && bScrollCross) scroll->OnDrag(eventData);
}

void UIEventTrigger::OnEndDrag(PointerEventData& eventData) {
  // Without an end-drag callback the begun mark stays.
  if (m_bIsBeginDragging && onEndDrag) {
    Call(onEndDrag, &eventData);
    m_bIsBeginDragging = false;
  }
  ScrollRect* scroll = m_scrollRect.Get();
  if (scroll && bScrollCross) scroll->OnEndDrag(eventData);
  bScrollCross = false;
}

void UIEventTrigger::OnDrop(PointerEventData& eventData) { Call(onDrop, &eventData); }

void UIEventTrigger::OnScroll(PointerEventData& eventData) {
  Call(onScroll, &eventData);
  if (ScrollRect* scroll = m_scrollRect.Get()) scroll->OnScroll(eventData);
}

void UIEventTrigger::OnSelect() {
  if (onSelect) onSelect(gameObject(), nullptr);
}
void UIEventTrigger::OnDeselect() {
  if (onDeselect) onDeselect(gameObject(), nullptr);
}
void UIEventTrigger::OnSubmit() {
  if (onSubmit) onSubmit(gameObject(), nullptr);
}
void UIEventTrigger::OnUpdateSelected() {
  if (onUpdateSelect) onUpdateSelect(gameObject(), nullptr);
}
void UIEventTrigger::OnMove(AxisEventData& eventData) {
  if (onMove) onMove(gameObject(), &eventData);
}
void UIEventTrigger::OnCancel() {
  if (onCancel) onCancel(gameObject(), nullptr);
}

}  // namespace ui
