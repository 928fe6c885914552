/*
 * Turns stored targets into per-frame changes of position and rotation. Calls such as MoveTo with
 * a positive time, RotateTo or Create record a target, and later Update or LateUpdate calls work
 * toward it. MoveProxy covers its way at a constant rate through FrameFraction, while FollowFriend
 * and FollowObjectsPosition share FollowGoal and MoveToward and, with a positive moveSpeed, slow
 * down near the goal. The components that match a height, aim at a target or place a UI element
 * work in LateUpdate, after the frame's Update calls have moved things.
 */
#include "presentation/ViewMotions.h"

#include <algorithm>
#include <cmath>

#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/gui/RectTransform.h"
#include "presentation/CanvasProjection.h"
#include "ui/UIHelper.h"

namespace view {
namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The fraction of what is left to cover this frame, so that the whole
// motion is linear in time: step / (1 - progress), 1 once nothing is left.
float FrameFraction(float step, float progress) {
  // Progress can pass 1 before the motion is ended; the clamp then leaves exactly 0, which selects
  // 1 instead of a division by zero or a negative fraction. With steps of 0.25 the fractions are
  // 1/4, 1/3, 1/2 and 1, so a way from 0 to 10 passes 2.5, 5, 7.5 and 10.
  const float remaining = Clamp01(1.0f - progress);
  return remaining == 0.0f ? 1.0f : step / remaining;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

float SquaredDistance(Vector3 a, Vector3 b) {
  const Vector3 d = b - a;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Steps 2 and 3 shared by the followers: the goal from the centre, then the move.
Vector3 FollowGoal(Vector3 own, Vector3 centre, Vector3 offset, bool lockX, bool lockY, bool lockZ) {
  // A locked axis keeps the object's own coordinate and takes no offset either.
  return {lockX ? own.x : centre.x + offset.x, lockY ? own.y : centre.y + offset.y,
          lockZ ? own.z : centre.z + offset.z};
}

Vector3 MoveToward(Vector3 own, Vector3 goal, float moveSpeed, float dt) {
  // Within about 0.003 units, the root of 0.00001, the object counts as arrived and stays put.
  if (SquaredDistance(own, goal) < 0.00001f) return own;
  // Covers a share of the remaining way: speed 5 and a frame of 0.02 s give a tenth of it. The
  // clamp keeps a long frame from overshooting. A speed of 0 or less falls through to a jump onto
  // the goal.
  if (moveSpeed > 0.0f) return own + (goal - own) * Clamp01(moveSpeed * dt);
  return goal;
}

}  // namespace

void MoveProxy::MoveTo(Vector3 localTarget, float time) {
  if (time > 0.0f) {
    m_IsPositionLerping = true;
    m_PositionIntegral = 0.0f;
    // Progress per second: a time of 2 gives 0.5, so a frame of 0.1 s adds 0.05. This replaces a
    // rate set earlier with SetMoveSpeed.
    m_PositionLerpSpeed = 1.0f / time;
    m_TargetPosition = localTarget;
    return;
  }
  // Clearing the flag also drops a move still under way, which would otherwise go on in the next
  // Step.
  m_IsPositionLerping = false;
  m_PositionIntegral = 0.0f;
  m_TargetPosition = localTarget;
  transform().localPosition = localTarget;
}

void MoveProxy::MoveFromTo(Vector3 from, Vector3 to, float time) {
  transform().localPosition = from;
  MoveTo(to, time);
}

void MoveProxy::RotateTo(float angleZ) {
  // Repeating the current angle must not reset the progress, or a caller that sets it each frame
  // would keep restarting the turn.
  if (angleZ == m_TargetAngle) return;
  m_TargetAngle = angleZ;
  m_TargetRotate = Quaternion::Euler(0.0f, 0.0f, angleZ);
  m_IsAngleLerping = true;
  m_AngleIntegral = 0.0f;
}

void MoveProxy::StopMovePosition() {
  // The object stays where it is, and EndMove is not run, so an interrupted move does not hide or
  // destroy it.
  m_IsPositionLerping = false;
  m_PositionIntegral = 0.0f;
  m_TargetPosition = Vector3();
}

void MoveProxy::Stop() {
  StopMovePosition();
  m_IsAngleLerping = false;
  m_AngleIntegral = 0.0f;
  m_TargetAngle = 0.0f;
  m_TargetRotate = Quaternion::identity();
}

void MoveProxy::Update() { Step(platform::engine::Time::deltaTime()); }

void MoveProxy::Step(float dt) {
  if (m_IsAngleLerping) {
    const float step = dt * m_AngleLerpSpeed;
    const float t = Clamp01(FrameFraction(step, m_AngleIntegral));
    transform().localRotation = Quaternion::Slerp(transform().localRotation, m_TargetRotate, t);
    // Tested before this frame's step is added, so the turn ends on a later frame than the one
    // that carried progress past 1. Until then the fraction is 1 and holds the rotation on the
    // target.
    if (m_AngleIntegral > 1.0f) {
      m_IsAngleLerping = false;
    } else {
      m_AngleIntegral += step;
    }
  }
  if (m_IsPositionLerping) {
    const float step = dt * m_PositionLerpSpeed;
    const float t = Clamp01(FrameFraction(step, m_PositionIntegral));
    transform().localPosition = Lerp(transform().localPosition, m_TargetPosition, t);
    // With steps of 0.25 the target is reached in frame 4; frame 5 starts at progress 1, which is
    // not above 1, and frame 6 starts at 1.25 and runs EndMove.
    if (m_PositionIntegral > 1.0f) {
      EndMove();
    } else {
      m_PositionIntegral += step;
    }
  }
}

void MoveProxy::EndMove() {
  m_IsPositionLerping = false;
  if (MoveEndDispose == DisposeType::None) return;
  if (MoveEndDisposeDelay > 0.01f) {
    // MoveEndDispose is read again when the call fires, so a change made during the delay decides
    // what happens.
    Invoke(kDoMoveEndDispose, MoveEndDisposeDelay, [this] { DoMoveEndDispose(); });
  } else {
    DoMoveEndDispose();
  }
}

void MoveProxy::DoMoveEndDispose() {
  switch (MoveEndDispose) {
    case DisposeType::Destroy: platform::engine::Object::Destroy(gameObject()); break;
    case DisposeType::Hide: gameObject()->SetActive(false); break;
    case DisposeType::None: break;
  }
}

MoveToTargetHightBehaviour* MoveToTargetHightBehaviour::Create(GameObject* host, GameObject* target, float offset,
                                                               float time) {
  if (host == nullptr || target == nullptr) return nullptr;
  auto* component = host->GetComponent<MoveToTargetHightBehaviour>();
  // A host has one such component; a second call retargets it and sets a new speed.
  if (component == nullptr) component = host->AddComponent<MoveToTargetHightBehaviour>();
  platform::engine::Transform* hostParent = host->transform().parent();
  platform::engine::Transform* targetParent = target->transform().parent();
  if (component == nullptr || hostParent == nullptr || targetParent == nullptr) return nullptr;
  // Heights are compared relative to each object's own parent. A host 1 above its parent and a
  // target 3 above its own, with offset 1 and time 2, give |4 - 1| / 2 = 1.5 units per second.
  const float a = host->transform().position().y - hostParent->position().y;
  const float c = target->transform().position().y + offset - targetParent->position().y;
  component->m_vSpeed = std::fabs(c - a) / time;
  component->m_target = target;
  component->m_offset = offset;
  return component;
}

void MoveToTargetHightBehaviour::LateUpdate() {
  GameObject* target = m_target.Get();
  if (target == nullptr) {
    // Removes only this component; the object itself stays.
    platform::engine::Object::Destroy(this);
    return;
  }
  platform::engine::Transform* hostParent = transform().parent();
  platform::engine::Transform* targetParent = target->transform().parent();
  if (m_vSpeed <= 0.0f || hostParent == nullptr || targetParent == nullptr) return;
  const Vector3 base = hostParent->position();
  const float a = transform().position().y - base.y;
  const float c = target->transform().position().y + m_offset - targetParent->position().y;
  const float move = m_vSpeed * platform::engine::Time::deltaTime();
  // The target height is read anew each frame while the speed stays fixed, so a moving target
  // changes the arrival time. A step that would reach or pass the height snaps to it below.
  if (move < std::fabs(c - a)) {
    // Setting x and z from the parent keeps the object in its parent's vertical line, whatever
    // sideways position it had.
    transform().SetPosition(Vector3(base.x, base.y + a + (c > a ? move : -move), base.z));
    return;
  }
  transform().SetPosition(Vector3(base.x, base.y + c, base.z));
  platform::engine::Object::Destroy(this);
}

TowardsToTargetBehavior* TowardsToTargetBehavior::Create(GameObject* host, GameObject* target) {
  if (host == nullptr) return nullptr;
  auto* component = host->GetComponent<TowardsToTargetBehavior>();
  if (component == nullptr) component = host->AddComponent<TowardsToTargetBehavior>();
  // A null target is accepted; the component then removes itself in its next LateUpdate.
  if (component) component->m_target = target;
  return component;
}

void TowardsToTargetBehavior::LateUpdate() {
  GameObject* target = m_target.Get();
  if (target == nullptr) {
    platform::engine::Object::Destroy(this);
    return;
  }
  const Vector3 to = target->transform().position();
  const Vector3 own = transform().position();
  transform().SetRotation(fw::CoordinateSystem2D::RotateTo(platform::engine::Vector2(to.x - own.x, to.y - own.y)));
}

void SynRotationComponent::OnRotationChange(fw::rotation2 rotation) {
  const Quaternion facing = fw::CoordinateSystem2D::ToLeftRightQuaternion(rotation);
  // A positive speed leaves the turning to Update, which Start enables only if rotateSpeed is
  // already positive by then. Otherwise the attached object is turned at once.
  if (rotateSpeed > 0.0f) {
    m_targetRotation = facing;
    return;
  }
  if (GameObject* attached = attachedObj.Get()) attached->transform().SetRotation(facing);
}

void SynRotationComponent::Update() {
  GameObject* attached = attachedObj.Get();
  if (attached == nullptr) return;
  const float t = platform::engine::Time::deltaTime() * rotateSpeed;
  attached->transform().SetRotation(Quaternion::Slerp(attached->transform().rotation(), m_targetRotation, t));
}

void FollowFriend::AddTarget(GameObject* target) {
  if (target) m_targets.emplace_back(target);
}

void FollowFriend::Update() { Step(platform::engine::Time::deltaTime()); }

void FollowFriend::Step(float dt) {
  Vector3 sum;
  int live = 0;
  for (const auto& target : m_targets) {
    if (GameObject* object = target.Get()) {
      sum += object->transform().position();
      ++live;
    }
  }
  // With no live target the object stays where it is, unlike FollowObjectsPosition, which then
  // uses a default centre.
  if (live == 0) return;
  const Vector3 centre = sum * (1.0f / static_cast<float>(live));
  const Vector3 before = transform().position();
  const Vector3 goal = FollowGoal(before, centre, offset, isLockX, isLockY, isLockZ);
  const Vector3 after = MoveToward(before, goal, moveSpeed, dt);
  transform().SetPosition(after);
  if (faceAxisDims == 1) {
    Vector3 euler = transform().localRotation.eulerAngles();
    // Compares the position after the move: at x 3 with the goal at x 1 it turns to 180, and once
    // on the goal it turns back to 0.
    euler.y = after.x > goal.x ? 180.0f : 0.0f;
    transform().localRotation = Quaternion::Euler(euler);
  } else if (faceAxisDims >= 2) {
    transform().localRotation = Quaternion::FromToRotation(before, goal);
  }
}

void FollowObjectsPosition::AddDynamicTarget(GameObject* target) { m_dynamicTarget.emplace_back(target); }

void FollowObjectsPosition::Update() { Step(platform::engine::Time::deltaTime()); }

void FollowObjectsPosition::Step(float dt) {
  Vector3 sum;
  int count = 0;
  for (const auto& target : m_dynamicTarget) {
    GameObject* object = target.Get();
    if (object == nullptr) {
      // Lost targets are never taken off the list, so this applies only when a single dynamic
      // target was ever added. Static points do not prevent it.
      if (isAutoDestroyWhenTargetIsNull && m_dynamicTarget.size() == 1) {
        platform::engine::Object::Destroy(gameObject());
        return;
      }
      continue;
    }
    sum += object->transform().position();
    ++count;
  }
  for (const Vector3& point : m_staticTarget) {
    sum += point;
    ++count;
  }
  const Vector3 centre = count == 0 ? Vector3() : sum * (1.0f / static_cast<float>(count));
  const Vector3 own = transform().position();
  const Vector3 goal = FollowGoal(own, centre, offset, isLockX, isLockY, isLockZ);
  transform().SetPosition(MoveToward(own, goal, moveSpeed, dt));
}

void FollowObjectPosition::Start() {
  m_started = true;
  m_RectTrans = GetComponent<platform::gui::RectTransform>();
  // The parent is looked up only here, so ToUILocalPosition has to be set before Start.
  if (!ToUILocalPosition) {
    platform::engine::Transform* parent = transform().parent();
    m_ParentTrans = parent && parent->gameObject() ? parent->gameObject()->GetComponent<platform::gui::RectTransform>()
                                                   : nullptr;
  }
  if (auto* rect = m_RectTrans.Get()) {
    // Centred anchors make the anchored position that Follow writes count from the middle of the
    // parent.
    rect->SetAnchorMin(platform::engine::Vector2(0.5f, 0.5f));
    rect->SetAnchorMax(platform::engine::Vector2(0.5f, 0.5f));
  }
}

namespace {

// Shared by every following element: those placed one after another in a
// frame mostly stand on one canvas under one camera.
CanvasProjection g_followProjection;

Vector3 PointOver(GameObject& target, Vector3 offset, bool flipByRotationY) {
  const platform::engine::Transform& t = target.transform();
  // A target turned by 180 mirrors only x: at (10, 0, 0) with offset (2, 3, 0) the point is (8, 3,
  // 0).
  const bool flip = flipByRotationY && t.localRotation.eulerAngles().y > 90.0f;
  return t.position() + Vector3(flip ? -offset.x : offset.x, offset.y, offset.z);
}

}  // namespace

Vector3 FollowObjectPosition::FollowPoint() const {
  GameObject* target = Target.Get();
  return target ? PointOver(*target, Offset, FlipByRotationY) : Vector3();
}

void FollowObjectPosition::Follow() {
  platform::gui::RectTransform* rect = m_RectTrans.Get();
  platform::engine::Camera* camera = Camera.Get();
  GameObject* target = Target.Get();
  // Follow is public and may be called before Start has fetched the rectangles. If anything is
  // missing, the element keeps its last place.
  if (!m_started || rect == nullptr || target == nullptr || camera == nullptr) return;
  const Vector3 point = PointOver(*target, Offset, FlipByRotationY);
  Vector3 anchored;
  if (ToUILocalPosition) {
    anchored = VT::UIHelper::WorldToLocalPosition(point);
  } else {
    // Needed before each ToCanvas, since another element may have left the shared projection on a
    // different parent or camera.
    g_followProjection.Take(m_ParentTrans.Get(), camera);
    anchored = g_followProjection.ToCanvas(point);
  }
  rect->SetAnchoredPosition(platform::engine::Vector2(anchored.x, anchored.y));
  // The anchored position has only two axes, so depth is written separately.
  rect->transform().localPosition.z = anchored.z;
}

}  // namespace view
