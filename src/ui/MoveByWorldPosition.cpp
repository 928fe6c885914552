/*
 * Advances a progress value from 0 to 1 each frame, blends the two world points by it and projects
 * the result into the parent's canvas space. Start looks up both rectangles and calls Redo, which
 * resets progress and speed; Update then runs until progress reaches 1.
 */
#include "ui/MoveByWorldPosition.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::Vector3;

namespace {

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Directions turned along the great circle, lengths blended linearly; a zero
// end or a parallel pair falls back to the straight blend, which is then the
// same path.
Vector3 SlerpVectors(Vector3 a, Vector3 b, float t) {
  const float la = a.Magnitude();
  const float lb = b.Magnitude();
  if (la <= 1e-6f || lb <= 1e-6f) return a + (b - a) * t;
  const Vector3 ua = a * (1.0f / la);
  const Vector3 ub = b * (1.0f / lb);
  // Rounding can push the product slightly past 1, where acos gives NaN.
  const float cosAngle = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float length = la + (lb - la) * t;
  if (angle <= 1e-5f) return ua * length;
  // The part of ub at right angles to ua. For a = (1,0,0), b = (0,2,0), t = 0.5 the turn is 45
  // degrees and the length 1.5, giving about (1.06, 1.06, 0). Opposite vectors leave no such part
  // and take the straight blend.
  Vector3 axisSide = ub - ua * cosAngle;
  const float sideLength = axisSide.Magnitude();
  if (sideLength <= 1e-6f) return a + (b - a) * t;
  axisSide = axisSide * (1.0f / sideLength);
  const float turned = angle * t;
  return (ua * std::cos(turned) + axisSide * std::sin(turned)) * length;
}

}  // namespace

void MoveByWorldPosition::Start() {
  m_RectTrans = gameObject()->GetComponent<platform::gui::RectTransform>();
  platform::engine::Transform* parent = transform().parent();
  m_ParentTrans = parent ? parent->gameObject()->GetComponent<platform::gui::RectTransform>() : nullptr;
  Redo();
}

void MoveByWorldPosition::Redo() {
  m_Interp = 0.0f;
  const float time = Acceleration == 0.0f ? MoveTime : MoveTime * (Acceleration + 2.0f) / 2.0f;
  // The floor keeps the division finite: a MoveTime of 0 starts at speed 100. MoveTime 1 with
  // Acceleration 2 starts at 1 / 2 = 0.5.
  m_Speed = 1.0f / std::max(time, 0.01f);
}

Vector3 MoveByWorldPosition::PositionAt(float t) const {
  const float clamped = std::clamp(t, 0.0f, 1.0f);
  if (MoveType == EMoveType::Slerp) return SlerpVectors(StartPos, EndPos, clamped);
  return StartPos + (EndPos - StartPos) * clamped;
}

void MoveByWorldPosition::Update() {
  platform::gui::RectTransform* own = m_RectTrans.Get();
  platform::gui::RectTransform* parent = m_ParentTrans.Get();
  platform::engine::Camera* camera = m_Camera.Get();
  // Progress does not advance while a reference is missing, so the flight waits for its camera
  // instead of skipping ahead.
  if (own == nullptr || parent == nullptr || camera == nullptr || m_Interp >= 1.0f) return;
  const float dt = platform::engine::Time::deltaTime();
  m_Interp += dt * m_Speed;
  m_Speed += dt * Acceleration;
  const Vector3 world = m_Interp >= 1.0f ? EndPos : PositionAt(m_Interp);
  const Vector3 local = VT::UIHelper::WorldToUICanvasPosition(parent, camera, world);
  own->SetAnchoredPosition({local.x, local.y});
  // The anchored position carries only x and y, so depth is set separately.
  own->transform().localPosition.z = local.z;
}

}  // namespace ui
