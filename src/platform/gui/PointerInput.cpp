/*
 * Each pointer step passes through Begin, which refreshes the position, delta and raycast hit,
 * then ExitAndEnter, which moves the hover to that hit; press, drag, click and wheel events follow
 * from there. One static State carries the targets from step to step as references. Handlers see
 * only the raw pointers in its event data, so Sync copies the references over before a dispatch.
 * Send calls every active handler on one object, while HandlerUp picks the object by climbing from
 * the hit towards the root.
 */
#include "platform/gui/PointerInput.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Canvas.h"

namespace platform::gui {

using engine::GameObject;
using engine::ObjectRef;

namespace {

struct State {
  ObjectRef<EventSystem> system;
  PointerEventData data;
  // press is the object whose handler took the press, rawPress the object the ray hit; with a
  // label inside a button they differ.
  ObjectRef<GameObject> press, rawPress, drag, enter, hit;
  ObjectRef<engine::Camera> pressCamera, enterCamera, hitCamera;
  // Objects entered and not yet exited, kept so that they can still be exited when the object last
  // hit is gone.
  std::vector<ObjectRef<GameObject>> hovered;
  bool pressed = false;
  std::vector<RaycastResult> results;
};

State& S() {
  static State state;
  return state;
}

// Handler lists, one per nesting level: a handler may start another dispatch.
std::vector<std::vector<engine::Component*>>& Scratch() {
  static std::vector<std::vector<engine::Component*>> lists;
  return lists;
}
int g_depth = 0;

bool Usable(const GameObject* target) { return target && !target->IsDestroyed() && target->activeInHierarchy(); }

// Every active handler H of the object, in component order.
template <class H, class F>
bool Send(GameObject* target, F&& call) {
  if (!Usable(target)) return false;
  auto& lists = Scratch();
  // Lists are added as nesting deepens and then reused, so a dispatch at a known depth needs no
  // new outer entry.
  if (static_cast<int>(lists.size()) <= g_depth) lists.resize(g_depth + 1);
  std::vector<engine::Component*>& components = lists[g_depth];
  target->GetAllComponents(components);
  // Raised before any handler runs, so that a nested Send or Has fills the next list and not the
  // one being walked here.
  ++g_depth;
  bool any = false;
  // The list is looked up by index on each pass, because a nested dispatch may resize the outer
  // vector and leave `components` dangling.
  for (size_t i = 0; i < lists[g_depth - 1].size(); ++i) {
    engine::Component* component = lists[g_depth - 1][i];
    auto* handler = engine::detail::ComponentCast<H>(component);
    if (!handler || !component->isActiveAndEnabled()) continue;
    any = true;
    call(*handler);
  }
  --g_depth;
  return any;
}

// Calls no handler, so it borrows the list at the current depth without raising it; a running Send
// holds the one below.
template <class H>
bool Has(const GameObject* target) {
  if (!Usable(target)) return false;
  auto& lists = Scratch();
  if (static_cast<int>(lists.size()) <= g_depth) lists.resize(g_depth + 1);
  std::vector<engine::Component*>& components = lists[g_depth];
  target->GetAllComponents(components);
  for (engine::Component* component : components)
    if (engine::detail::ComponentCast<H>(component) && component->isActiveAndEnabled()) return true;
  return false;
}

// The nearest object from `from` upwards with an active H, itself included; null for a null start.
// An inactive object is passed over and its parents are still asked.
template <class H>
GameObject* HandlerUp(GameObject* from) {
  for (GameObject* at = from; at; at = at->parent())
    if (Has<H>(at)) return at;
  return nullptr;
}

// The event data's objects from the references, so that a destroyed one
// reads as null.
void Sync(State& s) {
  s.data.pointerPress = s.press.Get();
  s.data.rawPointerPress = s.rawPress.Get();
  s.data.pointerDrag = s.drag.Get();
  s.data.pointerEnter = s.enter.Get();
  s.data.pressEventCamera = s.pressCamera.Get();
  s.data.enterEventCamera = s.enterCamera.Get();
}

// Takes the first result that has an object. Without an event system, or with no such result, the
// hit stays null.
void Raycast(State& s) {
  s.hit = nullptr;
  s.hitCamera = nullptr;
  EventSystem* system = s.system.Get();
  if (!system) return;
  system->RaycastAll(s.data, s.results);
  for (const RaycastResult& result : s.results) {
    if (!result.gameObject) continue;
    s.hit = result.gameObject;
    s.hitCamera = result.module ? result.module->eventCamera() : nullptr;
    break;
  }
}

void ClearPress(State& s) {
  s.press = nullptr;
  s.rawPress = nullptr;
  s.drag = nullptr;
  s.pressCamera = nullptr;
  s.pressed = false;
  s.data.dragging = false;
  s.data.eligibleForClick = false;
  Sync(s);
}

// A step begins: the pointer stands at `screen`, the raycast is new.
void Begin(State& s, Vector2 screen) {
  EventSystem* system = EventSystem::current();
  if (system != s.system.Get()) {
    // Another event system starts from a clean state, but the position survives, so the delta
    // below is still measured from the last place: from (100, 50) to (104, 53) it is (4, 3).
    const Vector2 kept = s.data.position;
    PointerInput::Reset();
    s.system = system;
    s.data.position = kept;
  }
  s.data.delta = screen - s.data.position;
  s.data.position = screen;
  Raycast(s);
}

bool InHovered(const State& s, const GameObject* object) {
  for (const auto& held : s.hovered)
    if (held.Get() == object) return true;
  return false;
}

void ExitAndEnter(State& s) {
  GameObject* next = s.hit.Get();
  GameObject* previous = s.enter.Get();
  if (!next || !previous) {
    // Moved out first, so a handler that starts another step cannot change the list being walked.
    auto hovered = std::move(s.hovered);
    s.hovered.clear();
    for (const auto& held : hovered) {
      Sync(s);
      Send<IPointerExitHandler>(held.Get(), [&s](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    }
    if (!next) {
      s.enter = nullptr;
      s.enterCamera = nullptr;
      Sync(s);
      return;
    }
  }
  if (previous == next && previous) return;
  // The nearest object above both stays entered.
  GameObject* common = nullptr;
  for (GameObject* a = previous; a && !common; a = a->parent())
    for (GameObject* b = next; b; b = b->parent())
      if (a == b) {
        // Going from child A to its sibling B, the shared parent is common: A exits, B enters, and
        // the parent gets neither event.
        common = a;
        break;
      }
  for (GameObject* at = previous; at && at != common; at = at->parent()) {
    Sync(s);
    Send<IPointerExitHandler>(at, [&s](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    std::erase_if(s.hovered, [at](const ObjectRef<GameObject>& held) { return held.Get() == at || !held.Get(); });
  }
  // Set between the two walks: exit handlers still read the old object in pointerEnter, enter
  // handlers the new one.
  s.enter = next;
  s.enterCamera = s.hitCamera.Get();
  for (GameObject* at = next; at && at != common; at = at->parent()) {
    Sync(s);
    Send<IPointerEnterHandler>(at, [&s](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    if (!InHovered(s, at)) s.hovered.emplace_back(at);
  }
  Sync(s);
}

// Compares squares, so no root is needed: at threshold 10 an offset of (6, 8) gives 100 and starts
// the drag, while (6, 7) gives 85 and does not.
bool PastThreshold(const PointerEventData& data, float threshold) {
  if (!data.useDragThreshold) return true;
  const Vector2 d = data.pressPosition - data.position;
  return d.x * d.x + d.y * d.y >= threshold * threshold;
}

void Drag(State& s) {
  Sync(s);
  GameObject* drag = s.drag.Get();
  if (!s.pressed || !drag || !s.data.IsPointerMoving()) return;
  EventSystem* system = s.system.Get();
  const float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
  if (!s.data.dragging && PastThreshold(s.data, threshold)) {
    Send<IBeginDragHandler>(drag, [&s](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
    // Set after OnBeginDrag, which therefore still sees dragging as false.
    s.data.dragging = true;
  }
  if (!s.data.dragging) return;
  // The drag takes the press over: its target is released and won't click.
  GameObject* press = s.press.Get();
  // A button inside a scroll view is such a case: the button gets its release and loses the click.
  // Where one object takes both press and drag, the press stays and may still click on release.
  if (press != drag) {
    if (press) {
      Sync(s);
      Send<IPointerUpHandler>(press, [&s](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    }
    s.data.eligibleForClick = false;
    s.press = nullptr;
    s.rawPress = nullptr;
  }
  Sync(s);
  Send<IDragHandler>(s.drag.Get(), [&s](IDragHandler& h) { h.OnDrag(s.data); });
}

}  // namespace

void PointerInput::PointerDown(Vector2 screen) {
  State& s = S();
  // A second press without a release first ends the earlier one where the pointer last stood.
  if (s.pressed) PointerUp(s.data.position);
  Begin(s, screen);
  ExitAndEnter(s);
  GameObject* hit = s.hit.Get();
  s.data.eligibleForClick = true;
  s.data.delta = {};
  s.data.dragging = false;
  // Set before OnInitializePotentialDrag is sent, so that handler can clear it and have the drag
  // begin at the first movement.
  s.data.useDragThreshold = true;
  s.data.pressPosition = screen;
  s.pressCamera = s.hitCamera.Get();
  s.pressed = true;
  // A press elsewhere than on something selectable drops the selection.
  if (EventSystem* system = s.system.Get()) {
    // Done before OnPointerDown, so a selection made by that handler is not dropped here.
    if (HandlerUp<ISelectHandler>(hit) != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr);
  }
  Sync(s);
  GameObject* press = HandlerUp<IPointerDownHandler>(hit);
  if (press) {
    Send<IPointerDownHandler>(press, [&s](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
  } else {
    // An object that only handles clicks becomes the press target too, but gets no down event.
    press = HandlerUp<IPointerClickHandler>(hit);
  }
  s.press = press;
  s.rawPress = hit;
  s.data.clickTime = engine::Time::unscaledTime();
  s.drag = HandlerUp<IDragHandler>(hit);
  Sync(s);
  if (GameObject* drag = s.drag.Get())
    Send<IInitializePotentialDragHandler>(
        drag, [&s](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(s.data); });
  Sync(s);
}

void PointerInput::PointerMove(Vector2 screen) {
  State& s = S();
  Begin(s, screen);
  ExitAndEnter(s);
  Drag(s);
}

void PointerInput::PointerUp(Vector2 screen) {
  State& s = S();
  Begin(s, screen);
  // Also the way out when Begin met a new event system, since its reset dropped the press.
  if (!s.pressed) {
    ExitAndEnter(s);
    return;
  }
  // A release at a new place moves the drag there first.
  Drag(s);
  Sync(s);
  if (GameObject* press = s.press.Get())
    Send<IPointerUpHandler>(press, [&s](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
  // Cast again, because the drag and release handlers may have changed what lies under the
  // pointer.
  Raycast(s);
  GameObject* over = s.hit.Get();
  GameObject* clickTarget = HandlerUp<IPointerClickHandler>(over);
  Sync(s);
  // The click needs the same handler at both ends, not the same hit: pressed on a button's label
  // and released on its icon, it still clicks. A click rules out a drop.
  if (s.press.Get() && s.press.Get() == clickTarget && s.data.eligibleForClick) {
    Send<IPointerClickHandler>(clickTarget, [&s](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
  } else if (s.drag.Get() && s.data.dragging) {
    if (GameObject* drop = HandlerUp<IDropHandler>(over))
      Send<IDropHandler>(drop, [&s](IDropHandler& h) { h.OnDrop(s.data); });
  }
  Sync(s);
  if (s.drag.Get() && s.data.dragging)
    Send<IEndDragHandler>(s.drag.Get(), [&s](IEndDragHandler& h) { h.OnEndDrag(s.data); });
  // Only now, so that the drop and end-drag handlers can still read pointerDrag and dragging.
  ClearPress(s);
  // Released where something else lies: it is entered now.
  ExitAndEnter(s);
}

void PointerInput::Scroll(Vector2 delta) {
  State& s = S();
  // The same position again gives a zero delta but a fresh raycast, so content that moved under a
  // resting pointer is found.
  Begin(s, s.data.position);
  ExitAndEnter(s);
  s.data.scrollDelta = delta;
  Sync(s);
  if (GameObject* target = HandlerUp<IScrollHandler>(s.hit.Get()))
    Send<IScrollHandler>(target, [&s](IScrollHandler& h) { h.OnScroll(s.data); });
  // Cleared so that later steps don't carry an old wheel movement.
  s.data.scrollDelta = {};
}

// Sends no exit, release or end-drag event; the targets are simply dropped.
void PointerInput::Reset() {
  State& s = S();
  s.system = nullptr;
  s.data = PointerEventData{};
  s.press = s.rawPress = s.drag = s.enter = s.hit = nullptr;
  s.pressCamera = s.enterCamera = s.hitCamera = nullptr;
  s.hovered.clear();
  s.pressed = false;
}

// A reference to the live state, which later steps change. Its objects are those of the last Sync,
// whereas currentHit() resolves its reference on each call.
const PointerEventData& PointerInput::data() { return S().data; }

bool PointerInput::isPressed() { return S().pressed; }

GameObject* PointerInput::currentHit() { return S().hit.Get(); }

}  // namespace platform::gui
