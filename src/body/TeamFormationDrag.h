// The team formation screen's pieces: a hero figure dragged onto a numbered
// slot of its own camp (`TeamFormationDrag`: a drop on such a slot makes the
// slot its new home, anything else sends it home), the slot it lands on
// (`TeamFormationSlot`) and the tap on the formation's background
// (`CharaSlotPanelClickClose`). Each is a component on its object and tells
// the scripts through its events; a drag owns the collider it added. Main
// thread only.
#pragma once

#include "body/DragEvent.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ColliderPointer.h"
#include "platform/engine/Component.h"

namespace body {

using platform::engine::Vector2;
using platform::engine::Vector3;

class TeamFormationDrag : public platform::engine::Component, public platform::engine::IMouseHandler {
 public:
  static constexpr float kLift = -10.0f;
  static constexpr float kLongPressSeconds = 0.3f;
  static constexpr float kStillDistance = 0.05f;
  // A release at most this long after the press may be a click.
  static constexpr float kClickSeconds = 0.2f;

  Vector3 lastMovePos;
  Vector3 oriPosition;
  Vector3 oriMousePos;
  platform::engine::ObjectRef<platform::engine::BoxCollider2D> ownBoxCollider;
  bool isDragging = false;
  bool isMouseDown = false;
  bool isCheckingLongPress = false;
  DragEvent<void(int)> OnDragSuccess;
  DragEvent<void()> OnLongPressed;
  DragEvent<void()> OnClick;
  platform::engine::Transform* parentTransform = nullptr;
  float lastDownTime = 0.0f;
  int campId = -1;

  // Sends the figure home.
  void CancelDrag();
  bool IsOverUI() const { return IsPointerOverUI(); }
  void OnDrag();
  void OnMouseClick();

  void Start() override;
  void LateUpdate() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "TeamFormationDrag"; }
  std::string ReportState() const override;

 private:
  platform::engine::Transform& moved() { return parentTransform ? *parentTransform : transform(); }
  Vector3 PointerPoint();
  // The drop on the first slot of the figure's camp under the pointer.
  bool DropOnSlot();
};

class TeamFormationSlot : public platform::engine::Component, public platform::engine::IMouseHandler {
 public:
  int slotId = 0;
  int campId = -1;
  DragEvent<void()> OnClick;

  void OnMouseUp() override;
  std::string TypeName() const override { return "TeamFormationSlot"; }
  std::string ReportState() const override;
};

class CharaSlotPanelClickClose : public platform::engine::Component, public platform::engine::IMouseHandler {
 public:
  static constexpr const char* kBackgroundName = "FormationClickBg";

  DragEvent<void()> OnClick;

  void OnMouseUp() override;
  std::string TypeName() const override { return "CharaSlotPanelClickClose"; }
};

// Makes the three formation components, HeroDrag and BoxCollider2D known to
// scene files ("campId", "dragInterval", "slotId") and copies.
void RegisterDragComponents();

}  // namespace body
