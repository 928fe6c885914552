/*
 * Lets the player drag a figure onto a formation slot of its own camp, and sends it home when no
 * such slot lies under the pointer. A press records the home position and lifts the figure,
 * LateUpdate moves it or detects a long press, and the release picks between click, drop and
 * return. isMouseDown marks an open gesture: later steps do nothing without it, and every ending
 * clears it before raising an event. The slot and background click handlers and the registration
 * of the drag components are here too.
 */
#include "body/TeamFormationDrag.h"

#include "body/HeroDrag.h"
#include "framework/text/Format.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"

namespace body {

using platform::engine::BoxCollider2D;
using platform::engine::Collider2D;
using platform::engine::ColliderPointer;
using platform::engine::Physics2D;
using platform::engine::Time;

// A box that is already set is kept; otherwise one is added, as the press arrives through a
// collider.
void TeamFormationDrag::Start() {
  parentTransform = &transform();
  oriPosition = parentTransform->position();
  if (!ownBoxCollider) ownBoxCollider = AddDragCollider(*gameObject());
}

// Destroys whatever box the field holds, including one set before Start. The field is emptied
// first, so it never refers to a destroyed box.
void TeamFormationDrag::OnDestroy() {
  BoxCollider2D* box = ownBoxCollider.Get();
  ownBoxCollider = nullptr;
  if (box) platform::engine::Object::Destroy(box);
}

Vector3 TeamFormationDrag::PointerPoint() {
  Vector3 world;
  if (ColliderPointer::WorldPoint(world)) return world;
  return moved().position();
}

// A press over UI opens no gesture, so the release that follows is ignored as well.
void TeamFormationDrag::OnMouseDown() {
  if (IsOverUI()) return;
  platform::engine::Debug::Log(fw::Format("开始拖拽 {0}", name()));
  platform::engine::Transform& figure = moved();
  isDragging = isMouseDown = isCheckingLongPress = true;
  lastMovePos = PointerPoint();
  // Stored before the lift, so home keeps its true depth: from z 0 the figure is held at kLift,
  // and each ending sets it back to 0.
  oriPosition = figure.position();
  figure.SetPosition({oriPosition.x, oriPosition.y, oriPosition.z + kLift});
  lastDownTime = Time::time();
  oriMousePos = PointerPoint();
}

// The long press is tested before the drag step. It closes the gesture while the finger is still
// down, so the later release finds isMouseDown false and raises no click.
void TeamFormationDrag::LateUpdate() {
  if (!isMouseDown) return;
  if (isCheckingLongPress && Time::time() - lastDownTime > kLongPressSeconds) {
    isDragging = isMouseDown = isCheckingLongPress = false;
    moved().SetPosition(oriPosition);
    OnLongPressed.Raise("TeamFormationDrag.OnLongPressed");
    return;
  }
  if (isDragging) OnDrag();
}

void TeamFormationDrag::OnDrag() {
  // Over UI the figure would hide under the panel: the drag ends there.
  if (IsOverUI()) {
    CancelDrag();
    return;
  }
  const Vector3 p = PointerPoint();
  // Once the pointer has left the still range, the long press is off until the next press, even if
  // the pointer comes back.
  if (isCheckingLongPress && PlaneDistance(p, oriMousePos) > kStillDistance) isCheckingLongPress = false;
  platform::engine::Transform& figure = moved();
  // Moves by the pointer's step instead of jumping to it, so the figure keeps the offset at which
  // it was gripped: a pointer going from 2.0 to 2.3 takes a figure from 1.5 to 1.8.
  figure.SetPosition(figure.position() + (p - lastMovePos));
  lastMovePos = p;
}

void TeamFormationDrag::OnMouseUp() {
  if (!isMouseDown) return;
  isDragging = isCheckingLongPress = false;
  if (IsOverUI()) {
    CancelDrag();
    return;
  }
  // A short gesture never reaches a slot: it is a click if the pointer ends where it started, and
  // otherwise the figure goes home.
  if (Time::time() - lastDownTime <= kClickSeconds) {
    if (PlaneDistance(PointerPoint(), oriMousePos) <= kStillDistance) {
      OnMouseClick();
    } else {
      CancelDrag();
    }
    return;
  }
  platform::engine::Debug::Log(fw::Format("结束拖拽 {0}", name()));
  if (!DropOnSlot()) CancelDrag();
}

// Looks under the pointer, not under the figure's centre. Colliders without a slot component, or
// with a slot of another camp, are passed over, and the first match wins.
bool TeamFormationDrag::DropOnSlot() {
  const Vector3 p = PointerPoint();
  for (Collider2D* hit : Physics2D::OverlapPointAll({p.x, p.y})) {
    auto* slot = hit->gameObject()->GetComponent<TeamFormationSlot>();
    if (slot == nullptr || slot->campId != campId) continue;
    platform::engine::Debug::Log(fw::Format("有目标 {0}", slot->name()));
    const Vector3 at = slot->transform().position();
    platform::engine::Transform& figure = moved();
    // Takes x and y from the slot but the depth from home, which also undoes the lift: a slot at
    // (4, 1, 5) and a home z of 0 give (4, 1, 0).
    figure.SetPosition({at.x, at.y, oriPosition.z});
    // The slot becomes home before the event is raised, so a handler that calls CancelDrag leaves
    // the figure there.
    oriPosition = figure.position();
    // The gesture is over: the figure rests on its new home.
    isMouseDown = false;
    OnDragSuccess.Raise("TeamFormationDrag.OnDragSuccess", slot->slotId);
    return true;
  }
  return false;
}

void TeamFormationDrag::OnMouseClick() {
  isMouseDown = isCheckingLongPress = isDragging = false;
  lastDownTime = 0.0f;
  // Back down from the press's lift, as every other end of a gesture leaves it.
  moved().SetPosition(oriPosition);
  OnClick.Raise("TeamFormationDrag.OnClick");
}

// Raises no event. It also moves the figure when no gesture is open, back to the last stored home.
void TeamFormationDrag::CancelDrag() {
  isDragging = isMouseDown = isCheckingLongPress = false;
  moved().SetPosition(oriPosition);
}

std::string TeamFormationDrag::ReportState() const {
  const std::string state = isDragging ? "dragging" : isMouseDown ? "pressed" : "idle";
  return state + " camp=" + std::to_string(campId);
}

void TeamFormationSlot::OnMouseUp() { OnClick.Raise("TeamFormationSlot.OnClick"); }

std::string TeamFormationSlot::ReportState() const {
  return "slot=" + std::to_string(slotId) + " camp=" + std::to_string(campId);
}

// Raises the click only if the one collider OverlapPoint returns belongs to the object with the
// background's name.
void CharaSlotPanelClickClose::OnMouseUp() {
  if (IsPointerOverUI()) return;
  Vector3 p;
  if (!ColliderPointer::WorldPoint(p)) return;
  Collider2D* hit = Physics2D::OverlapPoint({p.x, p.y});
  if (hit && hit->gameObject()->name() == kBackgroundName) OnClick.Raise("CharaSlotPanelClickClose.OnClick");
}

void RegisterDragComponents() {
  // The static initialiser runs once, so repeated calls register nothing twice.
  static const bool registered = [] {
    using platform::engine::ComponentFields;
    using platform::engine::RegisterComponentFields;
    platform::engine::RegisterCollider2DComponents();
    // Only settings are read and copied, not the state of a gesture. A new setting has to go into
    // both functions, or it is lost on one of the two ways.
    RegisterComponentFields<HeroDrag>(
        "body.HeroDrag",
        [](HeroDrag& drag, const ComponentFields& fields) {
          fields.Get("campId", drag.campId);
          fields.Get("dragInterval", drag.dragInterval);
        },
        [](const HeroDrag& from, HeroDrag& to) {
          to.campId = from.campId;
          to.dragInterval = from.dragInterval;
        });
    RegisterComponentFields<TeamFormationDrag>(
        "body.TeamFormationDrag",
        [](TeamFormationDrag& drag, const ComponentFields& fields) { fields.Get("campId", drag.campId); },
        [](const TeamFormationDrag& from, TeamFormationDrag& to) { to.campId = from.campId; });
    RegisterComponentFields<TeamFormationSlot>(
        "body.TeamFormationSlot",
        [](TeamFormationSlot& slot, const ComponentFields& fields) {
          fields.Get("slotId", slot.slotId);
          fields.Get("campId", slot.campId);
        },
        [](const TeamFormationSlot& from, TeamFormationSlot& to) {
          to.slotId = from.slotId;
          to.campId = from.campId;
        });
    RegisterComponentFields<CharaSlotPanelClickClose>("body.CharaSlotPanelClickClose");
    return true;
  }();
  (void)registered;
}

}  // namespace body
