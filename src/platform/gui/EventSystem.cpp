#include "platform/gui/EventSystem.h"

#include <algorithm>
#include <iterator>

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
  // Where each raycaster's hits begin, then the end.
  thread_local std::vector<size_t> runs;
  runs.clear();
  int module = 0;
  for (const auto& held : GraphicRaycaster::active()) {
    GraphicRaycaster* raycaster = held.Get();
    if (!raycaster) continue;
    const size_t first = results.size();
    raycaster->Raycast(eventData, results);
    for (size_t i = first; i < results.size(); ++i) results[i].index = module;
    if (results.size() > first) runs.push_back(first);
    ++module;
  }
  runs.push_back(results.size());
  // A raycaster's hits differ in depth, raycasters in index: the order is total.
  const auto before = [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  };
  // A total order has one sorted form, so any way there gives the same list.
  // One raycaster's hits mostly come in front first already (unless canvases
  // below it sort apart), and a raycaster's lie apart from another's: the
  // runs are put in order alone, then merged pairwise.
  if (std::is_sorted(results.begin(), results.end(), before)) return;
  const auto begin = results.begin();
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const auto from = begin + static_cast<std::ptrdiff_t>(runs[r]);
    const auto to = begin + static_cast<std::ptrdiff_t>(runs[r + 1]);
    if (!std::is_sorted(from, to, before)) std::sort(from, to, before);
  }
  thread_local std::vector<RaycastResult> merged;
  merged.clear();
  // Mostly each raycaster's hits lie wholly before or after another's (each
  // canvas sorts apart): the runs, ordered by their first hits, are then
  // laid end to end.
  thread_local std::vector<size_t> order;
  order.clear();
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    size_t at = order.size();
    order.push_back(r);
    for (; at > 0 && before(results[runs[r]], results[runs[order[at - 1]]]); --at) order[at] = order[at - 1];
    order[at] = r;
  }
  bool apart = true;
  for (size_t k = 0; apart && k + 1 < order.size(); ++k)
    apart = before(results[runs[order[k] + 1] - 1], results[runs[order[k + 1]]]);
  if (apart) {
    for (const size_t r : order)
      merged.insert(merged.end(), begin + static_cast<std::ptrdiff_t>(runs[r]),
                    begin + static_cast<std::ptrdiff_t>(runs[r + 1]));
    std::copy(merged.begin(), merged.end(), begin);
    return;
  }
  while (runs.size() > 2) {
    merged.clear();
    size_t kept = 0;
    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
      const auto a = begin + static_cast<std::ptrdiff_t>(runs[r]);
      const auto b = begin + static_cast<std::ptrdiff_t>(runs[r + 1]);
      if (r + 2 < runs.size()) {
        const auto c = begin + static_cast<std::ptrdiff_t>(runs[r + 2]);
        std::merge(a, b, b, c, std::back_inserter(merged), before);
      } else {
        merged.insert(merged.end(), a, b);
      }
      runs[kept++] = runs[r];
    }
    runs[kept++] = results.size();
    runs.resize(kept);
    std::copy(merged.begin(), merged.end(), begin);
  }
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
