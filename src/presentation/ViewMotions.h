// View objects that move on their own, once per drawn frame on the frame's
// delta time, with no logic entity behind them: MoveProxy (a move and a turn
// toward targets, then an optional hide or destroy), MoveToTargetHightBehaviour
// (climb or sink to another node's height), TowardsToTargetBehavior (keep
// pointing at a target), FollowFriend and FollowObjectsPosition (follow the
// centre of several targets), FollowObjectPosition (a UI element over a world
// object) and the two entity-attached synchronisers. Each is owned by its
// object; targets are weak and a missing one is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/world/EntityBehavior.h"
#include "framework/math/rotation2.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Quaternion;
using platform::engine::Vector3;

class MoveProxy : public platform::engine::Component {
 public:
  enum class DisposeType : std::int32_t { None = 0, Hide = 1, Destroy = 2 };
  static constexpr const char* kDoMoveEndDispose = "DoMoveEndDispose";

  DisposeType MoveEndDispose = DisposeType::None;
  float MoveEndDisposeDelay = 0.0f;

  // Over `time` seconds; at once (no end step) for 0 or less.
  void MoveTo(Vector3 localTarget, float time);
  void MoveFromTo(Vector3 from, Vector3 to, float time);
  // Toward the rotation of `angleZ` degrees about z; needs SetAngleSpeed.
  void RotateTo(float angleZ);
  void SetMoveSpeed(float rate) { m_PositionLerpSpeed = rate; }
  void SetAngleSpeed(float rate) { m_AngleLerpSpeed = rate; }
  void StopMovePosition();
  void Stop();
  Vector3 TargetPosition() const { return m_TargetPosition; }
  bool isPositionLerping() const { return m_IsPositionLerping; }
  bool isAngleLerping() const { return m_IsAngleLerping; }

  // One frame's turn and move by `dt`; Update's work.
  void Step(float dt);
  void DoMoveEndDispose();

  std::string TypeName() const override { return "MoveProxy"; }

 protected:
  void Update() override;

 private:
  void EndMove();
  bool m_IsPositionLerping = false;
  bool m_IsAngleLerping = false;
  float m_PositionLerpSpeed = 0.0f;
  float m_AngleLerpSpeed = 0.0f;
  float m_PositionIntegral = 0.0f;
  float m_AngleIntegral = 0.0f;
  Vector3 m_TargetPosition;
  Quaternion m_TargetRotate;
  float m_TargetAngle = 0.0f;
};

class MoveToTargetHightBehaviour : public platform::engine::Component {
 public:
  ObjectRef<GameObject> m_target;
  float m_vSpeed = 0.0f;
  float m_offset = 0.0f;

  // Null when the host or the target has no parent (the component stays).
  static MoveToTargetHightBehaviour* Create(GameObject* host, GameObject* target, float offset, float time);
  std::string TypeName() const override { return "MoveToTargetHightBehaviour"; }

 protected:
  void LateUpdate() override;
};

class TowardsToTargetBehavior : public platform::engine::Component {
 public:
  ObjectRef<GameObject> m_target;

  static TowardsToTargetBehavior* Create(GameObject* host, GameObject* target);
  std::string TypeName() const override { return "TowardsToTargetBehavior"; }

 protected:
  void LateUpdate() override;
};

class SynRotationComponent : public GameLogic::EntityBehavior {
 public:
  float rotateSpeed = 0.0f;
  ObjectRef<GameObject> attachedObj;

  void AttachObject(GameObject* object) { attachedObj = object; }
  void OnRotationChange(fw::rotation2 rotation);
  std::string TypeName() const override { return "SynRotationComponent"; }

 protected:
  void Start() override { SetEnabled(rotateSpeed > 0.0f); }
  void Update() override;

 private:
  Quaternion m_targetRotation;
};

// Kept for authored scenes; it does nothing.
class SynPositionComponent : public GameLogic::EntityBehavior {
 public:
  std::string TypeName() const override { return "SynPositionComponent"; }
};

class FollowFriend : public platform::engine::Component {
 public:
  Vector3 offset;
  float moveSpeed = 0.0f;
  bool isLockX = false;
  bool isLockY = false;
  bool isLockZ = false;
  std::int32_t faceAxisDims = 0;

  void AddTarget(GameObject* target);
  void Step(float dt);
  std::string TypeName() const override { return "FollowFriend"; }

 protected:
  void Update() override;

 private:
  std::vector<ObjectRef<GameObject>> m_targets;
};

class FollowObjectsPosition : public platform::engine::Component {
 public:
  Vector3 offset;
  float moveSpeed = 0.0f;
  bool isAutoDestroyWhenTargetIsNull = false;
  bool isLockX = false;
  bool isLockY = false;
  bool isLockZ = false;

  void AddDynamicTarget(GameObject* target);
  void AddStaticTarget(Vector3 point) { m_staticTarget.push_back(point); }
  void Step(float dt);
  std::string TypeName() const override { return "FollowObjectsPosition"; }

 protected:
  void Update() override;

 private:
  std::vector<ObjectRef<GameObject>> m_dynamicTarget;
  std::vector<Vector3> m_staticTarget;
};

class FollowObjectPosition : public platform::engine::Component {
 public:
  ObjectRef<GameObject> Target;
  Vector3 Offset;
  bool FlipByRotationY = false;
  bool ToUILocalPosition = false;
  ObjectRef<platform::engine::Camera> Camera;

  // The point the element stands over this frame (offset flipped when the
  // target faces left).
  Vector3 FollowPoint() const;
  void Follow();
  std::string TypeName() const override { return "FollowObjectPosition"; }

 protected:
  void Start() override;
  void LateUpdate() override { Follow(); }

 private:
  bool m_started = false;
  // Taken when it starts: its own rectangle, and the parent's unless it
  // places itself on the root canvas.
  ObjectRef<platform::gui::RectTransform> m_RectTrans;
  ObjectRef<platform::gui::RectTransform> m_ParentTrans;
};

}  // namespace view
