// A button that can also be dragged, kept inside a container rectangle, and
// clicks only when no drag is under way (a release ending a drag clicks
// nothing). A component on its object; main thread only.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/UIEvent.h"

namespace ui {

class UIDraggableButton : public platform::engine::Component, public platform::gui::IBeginDragHandler,
                          public platform::gui::IDragHandler, public platform::gui::IEndDragHandler,
                          public platform::gui::IPointerClickHandler {
 public:
  // The rectangle to stay in; none: the button moves freely.
  platform::engine::ObjectRef<platform::gui::RectTransform> container;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_rectTransform;
  platform::engine::Vector3 m_offset;
  bool m_clickable = true;
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  platform::gui::UIEvent<> m_OnClick;
  platform::gui::UIEvent<>& onClick() { return m_OnClick; }

  // The range of the button's world position that keeps it inside the container.
  void SetDragRange();

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 protected:
  void Start() override;

 private:
  bool PointerWorld(const platform::gui::PointerEventData& eventData, platform::engine::Vector3& world) const;
};

}  // namespace ui
