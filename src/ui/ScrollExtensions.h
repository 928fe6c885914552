// Scroll views for the scripts' screens. MagneticScrollRectChild keeps the
// drags along its own axes and hands the others to the nearest magnetic
// container or centred list above it. ScrollRectEx (the list views' scroll
// view) skips its late update while nothing moves and can replace a plain
// scroll view in place. ScrollRectWithEvent can switch dragging and the
// wheel off and announces each completed layout. ScrollViewRectTouchEvent
// passes a widget's drags on to the list around it. Components; main thread
// only.
#pragma once

#include "platform/engine/Object.h"
#include "platform/gui/MagneticScrollRect.h"
#include "platform/gui/UIEvent.h"
#include "platform/gui/Widgets.h"

namespace ui {

class UICenterSelectedList;

class MagneticScrollRectChild : public platform::gui::ScrollRect,
                                public platform::gui::IPointerDownHandler,
                                public platform::gui::IPointerUpHandler {
 public:
  platform::engine::ObjectRef<platform::gui::MagneticScrollRect> m_parentMagneticScrollRect;
  platform::engine::ObjectRef<UICenterSelectedList> m_parentUICenterSelectedList;
  bool dragAble = true;
  bool scrollAble = true;
  platform::gui::UIEvent<> onScrollRectBeginDragEvent;
  platform::gui::UIEvent<> onScrollRectEndRectDragEvent;
  bool routeToParent = false;

  platform::gui::UIEvent<>& onBeginDragEvent() { return onScrollRectBeginDragEvent; }
  platform::gui::UIEvent<>& onEndDragEvent() { return onScrollRectEndRectDragEvent; }

  // From the parent up (the object itself not): the nearest magnetic
  // container and centred list, once a magnetic one is known no more.
  void CheckMagneticParent();

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  void OnScroll(platform::gui::PointerEventData& eventData) override;
  void OnPointerDown(platform::gui::PointerEventData& eventData) override;
  void OnPointerUp(platform::gui::PointerEventData& eventData) override;

 private:
  bool HasParent() const;
  template <class H>
  void SendToParents(platform::gui::PointerEventData& eventData, void (H::*handler)(platform::gui::PointerEventData&));
};

class ScrollRectEx : public MagneticScrollRectChild {
 public:
  bool m_isLateUpdate = true;

  // Destroys `scrollRect` at once and puts a ScrollRectEx in its place with
  // its content, axes, viewport, scrollbars and their visibility; every other
  // setting keeps the new one's default. Null for none.
  static ScrollRectEx* ReplaceScrollRect(platform::gui::ScrollRect* scrollRect);
  virtual void SetIsLateUpdate(bool value) { m_isLateUpdate = value; }

  void SetContentAnchoredPosition(platform::engine::Vector2 position) override;
  void SetNormalizedPosition(float value, int axis) override;
  using ScrollRect::SetNormalizedPosition;

  // Late updates that ran the scroll view's own work: for the tests and
  // benchmarks that show the idle list does none.
  int lateUpdatesRun() const { return lateUpdatesRun_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  int lateUpdatesRun_ = 0;
};

class ScrollRectWithEvent : public platform::gui::ScrollRect {
 public:
  bool dragAble = true;
  bool scrollAble = true;
  platform::gui::UIEvent<> onLayoutComplete;

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  void OnScroll(platform::gui::PointerEventData& eventData) override;
  void LayoutComplete() override;
};

class ScrollViewRectTouchEvent : public platform::engine::Component,
                                 public platform::gui::IBeginDragHandler,
                                 public platform::gui::IDragHandler,
                                 public platform::gui::IEndDragHandler {
 public:
  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
};

}  // namespace ui
