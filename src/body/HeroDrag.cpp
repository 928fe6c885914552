/*
 * Moves a figure with the pointer and tells a tap, a long press and a drag apart. A press records
 * the start position, pointer point, time and battle area; LateUpdate then shifts the figure by
 * the pointer's steps or ends the gesture as a long press. Release becomes a click, which puts the
 * figure back, or a drop. Without isMouseDown, both the frame update and the release do nothing.
 */
#include "body/HeroDrag.h"

#include "battle/world/GameEntity.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventSystem.h"
#include "presentation/EntityClient.h"
#include "presentation/Transform3DTo2D.h"

namespace body {

using platform::engine::BoxCollider2D;
using platform::engine::Collider2D;
using platform::engine::ColliderPointer;
using platform::engine::GameObject;
using platform::engine::Physics2D;
using platform::engine::Time;

bool IsPointerOverUI() {
  platform::gui::EventSystem* events = platform::gui::EventSystem::current();
  if (events == nullptr) return false;
  if (platform::engine::Input::touchCount() > 0)
    return events->IsPointerOverGameObject(platform::engine::Input::GetTouch(0).fingerId);
  return events->IsPointerOverGameObject(platform::gui::EventSystem::kDefaultPointerId);
}

// Null when the object already has a box, so the caller owns only a box it added and never
// switches or destroys another's.
BoxCollider2D* AddDragCollider(GameObject& object) {
  if (object.GetComponent<BoxCollider2D>() != nullptr) return nullptr;
  auto* box = object.AddComponent<BoxCollider2D>();
  box->size = HeroDrag::kColliderSize;
  box->offset = HeroDrag::kColliderOffset;
  return box;
}

void HeroDrag::Start() {
  parentTransform = &transform();
  oriPosition = parentTransform->position();
  if (!ownBoxCollider) ownBoxCollider = AddDragCollider(*gameObject());
}

void HeroDrag::OnEnable() {
  if (BoxCollider2D* box = ownBoxCollider.Get()) box->SetEnabled(true);
}

void HeroDrag::OnDisable() {
  if (BoxCollider2D* box = ownBoxCollider.Get()) box->SetEnabled(false);
}

void HeroDrag::OnDestroy() {
  BoxCollider2D* box = ownBoxCollider.Get();
  ownBoxCollider = nullptr;
  if (box) platform::engine::Object::Destroy(box);
}

// Without a world point, the figure's place plus gap stands in, so the x and y steps are zero and
// the figure stays put.
Vector3 HeroDrag::PointerPoint() {
  Vector3 world;
  if (ColliderPointer::WorldPoint(world)) return world;
  const Vector3 at = moved().position();
  return {at.x + gap.x, at.y + gap.y, at.z};
}

void HeroDrag::OnMouseDown() {
  if (IsOverUI()) return;
  // Raised before the position is read, so a handler that moves the figure also moves the
  // gesture's start.
  OnStartDrag.Raise("HeroDrag.OnStartDrag");
  platform::engine::Debug::Log(fw::Format("开始拖拽 {0}", name()));
  platform::engine::Transform& figure = moved();
  const Vector3 position = figure.position();
  // PointerPoint may fall back on gap, so the last gesture's value must go first. Figure at (2,
  // 1), pointer at (2.3, 1.4): the new gap is (0.3, 0.4).
  gap = {};
  const Vector3 p = PointerPoint();
  isDragging = isMouseDown = isCheckingLongPress = true;
  lastMovePos = p;
  oriPosition = position;
  figure.SetPosition({position.x, position.y, position.z + kLift});
  lastDownTime = Time::time();
  oriMousePos = p;
  gap = {p.x - position.x, p.y - position.y, 0.0f};
  battleArea = nullptr;
  // The area is the first tagged one under the figure, not the pointer; with none, the drop is not
  // clamped.
  for (Collider2D* hit : Physics2D::OverlapPointAll({position.x, position.y})) {
    if (hit->gameObject()->CompareTag(kBattleAreaTag)) {
      battleArea = hit;
      break;
    }
  }
}

void HeroDrag::LateUpdate() {
  if (!isMouseDown) return;
  if (isCheckingLongPress && Time::time() - lastDownTime > kLongPressSeconds) {
    // Cleared before the handler runs; the later release then returns at once and cannot also
    // click or drop.
    isDragging = isMouseDown = isCheckingLongPress = false;
    moved().SetPosition(oriPosition);
    OnLongPressed.Raise("HeroDrag.OnLongPressed");
    return;
  }
  if (isDragging) OnDrag();
}

void HeroDrag::OnDrag() {
  const Vector3 p = PointerPoint();
  // Moving past kStillDistance rules out the long press for this gesture, even if the pointer
  // comes back.
  if (isCheckingLongPress && PlaneDistance(p, oriMousePos) > kStillDistance) isCheckingLongPress = false;
  platform::engine::Transform& figure = moved();
  figure.SetPosition(figure.position() + (p - lastMovePos));
  lastMovePos = p;
}

void HeroDrag::OnMouseUp() {
  if (!isMouseDown) return;
  isDragging = isCheckingLongPress = false;
  const bool overUI = IsOverUI();
  const float held = Time::time() - lastDownTime;
  // A still press held for dragInterval or longer, or released over UI, counts as a drop.
  if (!overUI && held < dragInterval && PlaneDistance(PointerPoint(), oriMousePos) <= kStillDistance) {
    OnMouseClick();
    return;
  }
  if (!overUI && held >= dragInterval) platform::engine::Debug::Log(fw::Format("结束拖拽 {0}", name()));
  CancelDrag();
}

void HeroDrag::OnMouseClick() {
  isMouseDown = isCheckingLongPress = false;
  lastDownTime = 0.0f;
  // The press lifted the figure: a click that left it there would bring it
  // 10 nearer the camera with every tap.
  moved().SetPosition(oriPosition);
  OnClick.Raise("HeroDrag.OnClick");
}

void HeroDrag::CancelDrag() {
  isDragging = isMouseDown = isCheckingLongPress = false;
  const Vector3 p = PointerPoint();
  // With gap (0.3, 0.4), a release at (5.3, 2.4) gives (5, 2). The starting z undoes the lift.
  Vector3 target(p.x - gap.x, p.y - gap.y, oriPosition.z);
  if (Collider2D* area = battleArea.Get()) {
    const Vector2 inside = area->ClosestPoint({target.x, target.y});
    target.x = inside.x;
    target.y = inside.y;
    battleArea = nullptr;
  }
  moved().SetPosition(target);
}

void HeroDrag::FlushDragPosToLogic(GameLogic::GameEntity* agent) {
  if (agent == nullptr || agent->gameObject() == nullptr) return;
  platform::engine::Transform& placed = agent->gameObject()->transform();
  const Vector3 p = placed.position();
  auto* client = agent->gameObject()->GetComponent<view::EntityClient>();
  GameObject* node = client ? client->viewPositionNode.Get() : nullptr;
  // Without a view the object stands at its logic point already: nothing raises it.
  const float n = node ? node->transform().localPosition.y : 0.0f;
  // Needs the position from before y is zeroed below: y 1 with a node offset of 0.5 converts as
  // 1.5.
  const Vector2 logic = view::Transform3DTo2D::ViewPositionToLogicPosition(Vector3(p.x, p.y + n, p.z));
  placed.SetPosition({p.x, 0.0f, p.z});
  agent->SetPosition(logic);
  if (node) node->transform().SetPosition(view::Transform3DTo2D::WorldPositionToViewPosition(placed.position()));
}

std::string HeroDrag::ReportState() const {
  // A press sets both flags, so a held figure reads as dragging even before it moves.
  std::string state = isDragging ? "dragging" : isMouseDown ? "pressed" : "idle";
  return state + " camp=" + std::to_string(campId) + " dragInterval=" + platform::engine::ShortestNumber(dragInterval);
}

}  // namespace body
