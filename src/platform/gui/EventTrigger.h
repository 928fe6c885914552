// A component that receives every event of its object and hands each to the
// authored entries of its kind. The handlers are virtual, so that a subclass
// can take events over. The selection events carry no pointer data (null),
// and the navigation ones (update-selected, move, cancel) are only called
// directly: no input here produces them. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/UIEvent.h"

namespace platform::gui {

enum class EventTriggerType : int {
  PointerEnter = 0, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select,
  Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

// A navigation move (arrow keys, a pad).
struct AxisEventData {
  Vector2 moveVector;
  int moveDir = 0;  // 0 left, 1 up, 2 right, 3 down, 4 none
};

class EventTrigger : public engine::Component, public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                     public IEndDragHandler, public IDropHandler, public IScrollHandler, public ISelectHandler,
                     public IDeselectHandler, public ISubmitHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UIEvent<PointerEventData*> callback;
  };
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& eventData) override { Execute(EventTriggerType::PointerEnter, &eventData); }
  void OnPointerExit(PointerEventData& eventData) override { Execute(EventTriggerType::PointerExit, &eventData); }
  void OnPointerDown(PointerEventData& eventData) override { Execute(EventTriggerType::PointerDown, &eventData); }
  void OnPointerUp(PointerEventData& eventData) override { Execute(EventTriggerType::PointerUp, &eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Execute(EventTriggerType::PointerClick, &eventData); }
  void OnInitializePotentialDrag(PointerEventData& eventData) override {
    Execute(EventTriggerType::InitializePotentialDrag, &eventData);
  }
  void OnBeginDrag(PointerEventData& eventData) override { Execute(EventTriggerType::BeginDrag, &eventData); }
  void OnDrag(PointerEventData& eventData) override { Execute(EventTriggerType::Drag, &eventData); }
  void OnEndDrag(PointerEventData& eventData) override { Execute(EventTriggerType::EndDrag, &eventData); }
  void OnDrop(PointerEventData& eventData) override { Execute(EventTriggerType::Drop, &eventData); }
  void OnScroll(PointerEventData& eventData) override { Execute(EventTriggerType::Scroll, &eventData); }
  void OnSelect() override { Execute(EventTriggerType::Select, nullptr); }
  void OnDeselect() override { Execute(EventTriggerType::Deselect, nullptr); }
  void OnSubmit() override { Execute(EventTriggerType::Submit, nullptr); }
  virtual void OnUpdateSelected() { Execute(EventTriggerType::UpdateSelected, nullptr); }
  virtual void OnMove(AxisEventData& eventData) {
    (void)eventData;
    Execute(EventTriggerType::Move, nullptr);
  }
  virtual void OnCancel() { Execute(EventTriggerType::Cancel, nullptr); }

  std::string ReportState() const override { return "entries=" + std::to_string(triggers.size()); }

 protected:
  // Each entry of the kind, in order; an entry added meanwhile waits.
  void Execute(EventTriggerType id, PointerEventData* eventData) {
    const size_t count = triggers.size();
    for (size_t i = 0; i < count && i < triggers.size(); ++i)
      if (triggers[i].eventID == id) triggers[i].callback.Invoke(eventData);
  }
};

}  // namespace platform::gui
