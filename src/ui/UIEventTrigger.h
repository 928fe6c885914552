// UIEventTrigger turns the pointer, drag, scroll and selection events of its
// object into script callbacks, adds a click (with an optional interval
// between clicks) and a long press, and hands drags that run along the axis
// of an enclosing scroll view to that view. Only potential drag starts still
// reach the base's authored entries. Press times and the click interval run
// on scaled game time. A component on its object; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Animator.h"
#include "platform/gui/EventTrigger.h"
#include "platform/gui/Widgets.h"

namespace ui {

using platform::gui::AxisEventData;
using platform::gui::PointerEventData;

// A click without arguments.
class UITouchEvent : public platform::gui::UIEvent<> {};

enum class ScrollCrossMode : int { None = 0, Horizontal = 1, Vertical = 2 };

class UIEventTrigger : public platform::gui::EventTrigger {
 public:
  using EventProcessDelegate = std::function<void(platform::engine::GameObject*, PointerEventData*)>;
  // Selection events carry no pointer data: null.
  using BaseEvtCallBackFunc = std::function<void(platform::engine::GameObject*, PointerEventData*)>;
  using AxisEvtCallBackFunc = std::function<void(platform::engine::GameObject*, AxisEventData*)>;

  static constexpr float LONG_PRESS_DELAY = 0.3f;

  // The trigger of the object, added when missing; with bAutoAdd a
  // selectable too. A trigger without a scroll view takes the nearest on the
  // object or above.
  static UIEventTrigger* Get(platform::engine::GameObject* go, bool bAutoAdd = false);
  static UIEventTrigger* Get(platform::engine::Transform* trans, bool bAutoAdd = true);
  // Replaces every value-changed listener of the toggle by one calling
  // onToggleEvent(toggle's object, isOn).
  static void ToggleEventForLua(platform::gui::Toggle* tg,
                                std::function<void(platform::engine::GameObject*, bool)> onToggleEvent);

  platform::gui::Selectable::Transition m_Transition = platform::gui::Selectable::Transition::None;
  platform::gui::AnimationTriggers m_AnimationTriggers;
  std::shared_ptr<UITouchEvent> onClick;  // none by default
  EventProcessDelegate onDown, onEnter, onExit, onUp, onLongPress, onBeginDrag, onDrag, onEndDrag, onDrop, onScroll;
  BaseEvtCallBackFunc onUpdateSelect, onDeselect, onSubmit, onCancel, onSelect;
  AxisEvtCallBackFunc onMove;

  platform::engine::ObjectRef<platform::gui::ScrollRect> m_scrollRect;
  ScrollCrossMode scrollCrossMode = ScrollCrossMode::None;
  bool bScrollCross = false;
  float m_beginDragOffsetTop = 0.0f, m_beginDragOffsetBottom = 0.0f;
  float m_beginDragOffsetLeft = 0.0f, m_beginDragOffsetRight = 0.0f;
  bool enableClickInterval = false;
  float clickIntervalTime = 0.5f;
  float lastClickTime = 0.0f;
  platform::engine::ObjectRef<platform::gui::Animator> animator;

  bool isPointDown() const { return m_isPointDown; }
  bool isLongPressTriggered() const { return m_isLongPressTriggered; }
  bool isBeginDragging() const { return m_bIsBeginDragging; }

  // Whether a drag may begin here, by the margins on each side.
  bool CheckCanBeginDrag(const PointerEventData& eventData) const;
  // Whether the drag runs along the scroll view's axis.
  bool IsRightAxisScroll(const PointerEventData& eventData) const;
  // The signed angle in degrees from up to (press - current), counter-
  // clockwise positive, snapped to 1e-4 degree so that a drag built at a
  // bound reads as that bound.
  static float DragAngle(const PointerEventData& eventData);
  void TriggerAnimation(const std::string& triggername);

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrop(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnSubmit() override;
  void OnUpdateSelected() override;
  void OnMove(AxisEventData& eventData) override;
  void OnCancel() override;

 protected:
  void Awake() override { animator = GetComponent<platform::gui::Animator>(); }
  void Start() override;
  void Update() override;

 private:
  void Call(const EventProcessDelegate& callback, PointerEventData* eventData) {
    if (callback) callback(gameObject(), eventData);
  }

  float m_pointDownTime = 0.0f;
  bool m_isPointDown = false;
  bool m_isLongPressTriggered = false;
  PointerEventData m_LongPressEventData;
  bool m_bIsBeginDragging = false;
};

}  // namespace ui
