// A hero figure the player picks up with a finger and moves freely on the
// battle board: a press on its collider lifts it, the pointer moves it, and
// the release drops it inside the board area found under it at the press (a
// quick still release is a click, a long still hold a long press). Game
// consequences belong to the scripts, through its events. A component on the
// moved object; it owns the collider it added. Main thread only.
#pragma once

#include "body/DragEvent.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ColliderPointer.h"
#include "platform/engine/Component.h"

namespace GameLogic {
class GameEntity;
}

namespace body {

using platform::engine::Vector2;
using platform::engine::Vector3;

class HeroDrag : public platform::engine::Component, public platform::engine::IMouseHandler {
 public:
  static constexpr Vector2 kColliderSize{1.8f, 3.0f};
  static constexpr Vector2 kColliderOffset{0.0f, 1.2f};
  // Towards the camera while held, so that the figure draws over the others.
  static constexpr float kLift = -10.0f;
  static constexpr float kLongPressSeconds = 10.0f;
  // Pointer movement (x, y distance) beyond which a hold is neither a long
  // press nor a click.
  static constexpr float kStillDistance = 0.01f;
  static constexpr const char* kBattleAreaTag = "BattleArea";

  Vector3 lastMovePos;
  Vector3 oriPosition;
  Vector3 oriMousePos;
  // Pointer minus position at the press, z 0.
  Vector3 gap;
  platform::engine::ObjectRef<platform::engine::BoxCollider2D> ownBoxCollider;
  platform::engine::ObjectRef<platform::engine::Collider2D> battleArea;
  bool isDragging = false;
  bool isMouseDown = false;
  bool isCheckingLongPress = false;
  DragEvent<void(int)> OnDragSuccess;
  DragEvent<void()> OnLongPressed;
  DragEvent<void()> OnClick;
  DragEvent<void()> OnStartDrag;
  // The moved object: this component's own, from the start on.
  platform::engine::Transform* parentTransform = nullptr;
  float lastDownTime = 0.0f;
  int campId = -1;
  // A release sooner than this after the press may be a click.
  float dragInterval = 0.0f;

  // Ends the gesture: the figure stays under the pointer where the press
  // held it, pulled into the board area, at its former depth.
  void CancelDrag();
  bool IsOverUI() const { return IsPointerOverUI(); }
  // Follows the pointer.
  void OnDrag();
  void OnMouseClick();

  // Writes a dragged agent's view position back into the battle logic. Not
  // an input command: a recorded battle does not replay it.
  static void FlushDragPosToLogic(GameLogic::GameEntity* agent);

  // The engine's hooks, which the scripts may also call.
  void Start() override;
  void LateUpdate() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "HeroDrag"; }
  std::string ReportState() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::engine::Transform& moved() { return parentTransform ? *parentTransform : transform(); }
  // The pointer's world point; the figure's own point shifted by the press's
  // gap when no camera maps the pointer.
  Vector3 PointerPoint();
};

// Adds the pickable box the drag components use when their object has none.
platform::engine::BoxCollider2D* AddDragCollider(platform::engine::GameObject& object);

}  // namespace body
