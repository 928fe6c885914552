/*
 * Steers the camera once a frame, in LateUpdate, from two target sets: weakly held objects and
 * fixed points stored by id. Both are flattened to two axes chosen by isZAxis, boxed by
 * TryGetTarget into a centre and a size, and approached by a fraction of the remaining gap.
 * Waiting arrival callbacks run once that gap is small. InitLocation and DoMove write the position
 * directly, outside this smoothing.
 */
#include "presentation/CameraFocus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

std::uint32_t Bits(float value) {
  if (value == 0.0f) value = 0.0f;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void CameraFocus::Awake() {
  m_camera = gameObject()->GetComponent<platform::engine::Camera>();
  GameObject* spare = platform::engine::GameObject::Create(kTemplateChildName);
  spare->transform().SetParent(&transform(), false);
  spare->SetActive(false);
}

void CameraFocus::AddTarget(platform::engine::Transform* target) {
  if (target && target->gameObject()) m_targets.emplace_back(target->gameObject());
}

// Ids outlive their points: after RemoveTarget or ClearAllTargets the same point returns under its
// old id, put back by try_emplace. A point added twice is stored once, so one removal ends it for
// both callers.
int CameraFocus::AddTarget(Vector3 point) {
  const auto key = std::make_tuple(Bits(point.x), Bits(point.y), Bits(point.z));
  auto found = m_staticIds.find(key);
  if (found != m_staticIds.end()) {
    m_staticPositions.try_emplace(found->second, Plane(point));
    return found->second;
  }
  const int id = ++m_nextStaticId;
  m_staticIds.emplace(key, id);
  m_staticPositions.emplace(id, Plane(point));
  return id;
}

void CameraFocus::RemoveTarget(platform::engine::Transform* target) {
  if (target == nullptr) return;
  auto found = std::find_if(m_targets.begin(), m_targets.end(),
                            [target](const auto& ref) { return ref.Get() == target->gameObject(); });
  if (found != m_targets.end()) m_targets.erase(found);
}

void CameraFocus::RemoveTarget(int id) { m_staticPositions.erase(id); }

void CameraFocus::ClearAllTargets() {
  m_targets.clear();
  m_staticPositions.clear();
}

const std::vector<Vector2>& CameraFocus::targets() {
  m_positions.clear();
  for (const auto& [id, point] : m_staticPositions) m_positions.push_back(point);
  for (const auto& ref : m_targets)
    if (GameObject* target = ref.Get()) m_positions.push_back(Plane(target->transform().position()));
  return m_positions;
}

// The size is half the view height, so the width is divided by the aspect before the two are
// compared. Points (0, 0) and (30, 10) with the default fields span 30 by 10; MinSize raises the
// height to 24, an aspect of 1.5 turns the width into 20, and the size is 24 * 0.5 = 12. A single
// point has BoundaryOffset alone as its extents.
bool CameraFocus::TryGetTarget(Vector2& center, float& size) {
  const std::vector<Vector2>& points = targets();
  if (points.empty()) return false;
  Vector2 extents = BoundaryOffset;
  if (points.size() == 1) {
    center = points.front();
  } else {
    Vector2 low = points.front();
    Vector2 high = points.front();
    for (const Vector2& p : points) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    center = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    extents = {(high.x - low.x) * BoundaryScaleOffset + BoundaryOffset.x,
               (high.y - low.y) * BoundaryScaleOffset + BoundaryOffset.y};
  }
  const float width = std::max(extents.x, MinSize.x);
  const float height = std::max(extents.y, MinSize.y);
  platform::engine::Camera* cam = m_camera.Get();
  const float aspect = cam ? cam->aspect() : 1.0f;
  size = std::max(height, width / aspect) * 0.5f;
  // The negated test sends NaN to the fallback too, along with zero and negative sizes.
  if (!(size > 0.0f)) size = 1.0f;
  return true;
}

Vector3 CameraFocus::OnPoint(Vector2 target) const {
  const Vector3 at = transform().position();
  return isZAxis ? Vector3(target.x, at.y, target.y) : Vector3(target.x, target.y, at.z);
}

void CameraFocus::LateUpdate() {
  platform::engine::Camera* cam = m_camera.Get();
  Vector2 center;
  float size = 0.0f;
  if (cam == nullptr || !TryGetTarget(center, size)) return;
  const float dt = platform::engine::Time::deltaTime();
  if (autoSize) cam->orthographicSize += (size - cam->orthographicSize) * Clamp01(CameraZoomSpeed * dt);
  const Vector3 destination = OnPoint(center + CenterOffset);
  const Vector3 position = transform().position();
  // The clamp keeps a long frame from overshooting: at speed 5, a frame of 0.02 s covers a tenth
  // of the gap and one of 0.2 s or more all of it.
  const Vector3 moved = position + (destination - position) * Clamp01(CameraMovingSpeed * dt);
  transform().SetPosition(moved);
  if (m_onMoveEnd.empty()) return;
  const Vector3 left = destination - moved;
  // A frame usually covers just part of the gap, so arrival means coming within a small reach, 5 *
  // 0.0333 = 0.1665 units at the default speed; the camera is then put on the exact point.
  const float reach = CameraMovingSpeed * REF_DT;
  if (left.x * left.x + left.y * left.y + left.z * left.z >= reach * reach) return;
  transform().SetPosition(destination);
  // Taken out first: a callback may listen again for the next arrival.
  std::vector<Callback> arrived;
  arrived.swap(m_onMoveEnd);
  for (Callback& callback : arrived) callback();
}

void CameraFocus::ListenMoveEnd(Callback callback) {
  Vector2 center;
  float size = 0.0f;
  // Without a callable, a camera or a target there is nothing to arrive at, and the request is
  // dropped without a call.
  if (!callback || !m_camera || !TryGetTarget(center, size)) return;
  const Vector2 target = center + CenterOffset;
  const Vector3 at = transform().position();
  const float reach = CameraMovingSpeed * REF_DT;
  if (std::fabs(at.x - target.x) <= reach && std::fabs(at.y - target.y) <= reach) {
    callback();
    return;
  }
  m_onMoveEnd.push_back(std::move(callback));
}

void CameraFocus::InitLocation(platform::engine::Transform* target) {
  if (target == nullptr) return;
  AddTarget(target);
  transform().SetPosition(OnPoint(Plane(target->position()) + CenterOffset));
}

void CameraFocus::InitLocation(Vector3 point) {
  AddTarget(point);
  transform().SetPosition(OnPoint(Plane(point) + CenterOffset));
}

void CameraFocus::DoMove(Vector3 point, float time, Callback callback) {
  const Vector3 from = transform().position();
  const Vector2 target = Vector2(point.x, point.y) + CenterOffset;
  const Vector3 to = isZAxis ? Vector3(target.x, from.y, target.y) : Vector3(target.x, target.y, from.z);
  // Two running moves would both write the position, so the earlier one is stopped first.
  platform::engine::Tween::Kill(m_moveTween);
  platform::engine::ObjectRef<CameraFocus> self(this);
  m_moveTween = platform::engine::Tween::To(gameObject(), 0.0f, 1.0f, time, [self, from, to, callback](float t) {
    CameraFocus* focus = self.Get();
    if (focus == nullptr) return;
    // Cosine ease in and out: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5. At the end the
    // target itself is used, free of rounding.
    const float eased = -(std::cos(platform::engine::Mathf::PI * t) - 1.0f) * 0.5f;
    focus->transform().SetPosition(t >= 1.0f ? to : from + (to - from) * eased);
    if (t >= 1.0f && callback) callback();
  });
}

}  // namespace view
