#include "platform/gui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/gui/Canvas.h"

namespace platform::gui {

namespace {
// Enabled event systems, the last enabled last.
std::vector<engine::ObjectRef<EventSystem>>& Systems() {
  static std::vector<engine::ObjectRef<EventSystem>> systems;
  return systems;
}
}  // namespace

EventSystem* EventSystem::current() {
  auto& systems = Systems();
  while (!systems.empty()) {
    EventSystem* last = systems.back().Get();
    if (last && last->isActiveAndEnabled()) return last;
    systems.pop_back();
  }
  return nullptr;
}

void EventSystem::OnEnable() { Systems().emplace_back(this); }

void EventSystem::OnDisable() {
  std::erase_if(Systems(), [this](const engine::ObjectRef<EventSystem>& held) { return held.Get() == this; });
}

void EventSystem::SetSelectedGameObject(engine::GameObject* selected) {
  engine::GameObject* previous = selected_.Get();
  if (previous == selected) return;
  ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  selected_ = selected;
  ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  int module = 0;
  for (const auto& held : GraphicRaycaster::active()) {
    GraphicRaycaster* raycaster = held.Get();
    if (!raycaster) continue;
    const size_t first = results.size();
    raycaster->Raycast(eventData, results);
    for (size_t i = first; i < results.size(); ++i) results[i].index = module;
    ++module;
  }
  // A raycaster's hits differ in depth, raycasters in index: the order is total.
  const auto before = [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  };
  // One raycaster's hits come in front first already; a total order has one
  // sorted form, so checking first changes nothing but the time.
  if (!std::is_sorted(results.begin(), results.end(), before)) std::sort(results.begin(), results.end(), before);
}

bool EventSystem::IsPointerOverUI(Vector2 screenPoint) {
  PointerEventData data;
  data.position = screenPoint;
  RaycastAll(data, scratch_);
  return !scratch_.empty();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (pointerId < 0) {
    const Vector3 mouse = engine::Input::mousePosition();
    return IsPointerOverUI({mouse.x, mouse.y});
  }
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    if (touch.fingerId == pointerId) return IsPointerOverUI(touch.position);
  }
  return false;
}

std::string EventSystem::ReportState() const {
  engine::GameObject* selected = selected_.Get();
  return "selected=" + (selected ? selected->name() : std::string("none"));
}

}  // namespace platform::gui
