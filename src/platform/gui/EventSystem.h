// UI events: the event system (the current one, the selected object, the
// raycast of every active raycaster under a screen point), the handler
// interfaces a component implements to receive an event, and ExecuteEvents,
// which delivers one to an object's handlers or to the first object up its
// hierarchy that has one. Pointer input itself is not read here: callers
// build the event data. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {
class Camera;
}

namespace platform::gui {

using engine::Vector2;
using engine::Vector3;

class Graphic;
class GraphicRaycaster;

struct PointerEventData {
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  // The wheel's movement of a scroll event.
  Vector2 scrollDelta;
  int button = 0;  // 0 left, 1 right, 2 middle
  int clickCount = 1;
  engine::GameObject* pointerPress = nullptr;
  engine::GameObject* pointerEnter = nullptr;
  // The object under the pointer at the press, handler or not.
  engine::GameObject* rawPointerPress = nullptr;
  // The object receiving the drag events of this press.
  engine::GameObject* pointerDrag = nullptr;
  // The cameras of the raycasters that found the press and the entered object
  // (null on an overlay canvas).
  engine::Camera* pressEventCamera = nullptr;
  engine::Camera* enterEventCamera = nullptr;
  bool dragging = false;
  // Cleared by a potential-drag handler to begin its drag at the first move.
  bool useDragThreshold = true;
  // Whether releasing over the press target clicks it.
  bool eligibleForClick = false;
  float clickTime = 0.0f;
  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

struct RaycastResult {
  engine::GameObject* gameObject = nullptr;
  GraphicRaycaster* module = nullptr;
  float distance = 0.0f;
  int index = 0;
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect() = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit() = 0;
};

class ExecuteEvents {
 public:
  // Calls `call` on every active, enabled component of the object that is an
  // H, in component order; whether there was one. A null object has none.
  template <class H>
  static bool Execute(engine::GameObject* target, const std::function<void(H&)>& call);
  // The first object from `target` up to its root that has an H.
  template <class H>
  static engine::GameObject* GetEventHandler(engine::GameObject* target);
  // Execute on GetEventHandler's object; that object, or null.
  template <class H>
  static engine::GameObject* ExecuteHierarchy(engine::GameObject* target, const std::function<void(H&)>& call);
};

class EventSystem : public engine::Component {
 public:
  // The last event system enabled that is still enabled, else null.
  static EventSystem* current();

  engine::GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  // Deselect to the old selection, select to the new one; re-selecting the
  // same object does nothing.
  void SetSelectedGameObject(engine::GameObject* selected);
  int pixelDragThreshold = 10;
  bool sendNavigationEvents = true;

  // Every active raycaster's hits under the event's position: by the sorting
  // layer then the sorting order of each hit's canvas (higher first), then
  // depth (front first), then distance, then the raycaster's own order.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // Whether anything of the UI lies under the screen point.
  bool IsPointerOverUI(Vector2 screenPoint);
  static constexpr int kDefaultPointerId = -1;
  // Whether the UI lies under the pointer: a touch's finger id, or the
  // default pointer (the mouse). A finger with no touch this frame is over
  // nothing.
  bool IsPointerOverGameObject(int pointerId = kDefaultPointerId);

  std::string ReportState() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ObjectRef<engine::GameObject> selected_;
  std::vector<RaycastResult> scratch_;
};

template <class H>
bool ExecuteEvents::Execute(engine::GameObject* target, const std::function<void(H&)>& call) {
  if (!target || target->IsDestroyed() || !target->activeInHierarchy()) return false;
  std::vector<H*> handlers;
  target->GetComponents<H>(handlers);
  bool any = false;
  for (H* handler : handlers) {
    auto* component = dynamic_cast<engine::Component*>(handler);
    if (!component || !component->isActiveAndEnabled()) continue;
    any = true;
    call(*handler);
  }
  return any;
}

template <class H>
engine::GameObject* ExecuteEvents::GetEventHandler(engine::GameObject* target) {
  for (engine::GameObject* at = target; at; at = at->parent()) {
    if (at->IsDestroyed() || !at->activeInHierarchy()) continue;
    std::vector<H*> handlers;
    at->GetComponents<H>(handlers);
    for (H* handler : handlers) {
      auto* component = dynamic_cast<engine::Component*>(handler);
      if (component && component->isActiveAndEnabled()) return at;
    }
  }
  return nullptr;
}

template <class H>
engine::GameObject* ExecuteEvents::ExecuteHierarchy(engine::GameObject* target, const std::function<void(H&)>& call) {
  engine::GameObject* handler = GetEventHandler<H>(target);
  if (handler) Execute<H>(handler, call);
  return handler;
}

}  // namespace platform::gui
