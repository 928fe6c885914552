/*
 * Draws a throw's aim as an arc from a start point to a target circle, and reports where it ends
 * and whether it counts. After StartAiming, either Update with the pointer or the joystick
 * callback feeds Flush, which limits the target, moves the circle and redraws the line. m_InCancel
 * carries the state: -1 until the pointer is found outside the entry area, 0 while aiming, 1 over
 * the cancel area. EndAiming returns the last target and clears the limit and cancel areas, so
 * these must be set for each aim.
 */
#include "presentation/ThrowAiming.h"

#include <algorithm>
#include <cmath>

#include "battle/world/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "presentation/BattleCanvas.h"
#include "presentation/JoyStick.h"
#include "presentation/Transform3DTo2D.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::Vector4;

// Shares of AimingHeight: 0 at both ends and 1 at the ninth value, so the arc begins and ends
// exactly on its two points.
const std::array<float, ThrowAiming::POINT_NUM> ThrowAiming::kLineHeights = {
    0.0f,     0.19509f, 0.38268f, 0.55557f, 0.70711f, 0.83147f, 0.92388f, 0.98079f, 1.0f,
    0.98079f, 0.92388f, 0.83147f, 0.70711f, 0.55557f, 0.38268f, 0.19509f, 0.0f};

namespace {

// The borders count as inside, so even a box of zero size contains its own centre.
bool Contains(const platform::engine::Bounds& box, Vector3 p) {
  const Vector3 low = box.min();
  const Vector3 high = box.max();
  return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z <= p.z && p.z <= high.z;
}

Vector3 PointerWorld(platform::engine::Camera* camera) {
  const Vector3 mouse = platform::engine::Input::mousePosition();
  // Without a camera the screen coordinates are returned unconverted, at z 0.
  if (camera == nullptr) return {mouse.x, mouse.y, 0.0f};
  Vector3 world = camera->ScreenToWorldPoint(mouse);
  return world;
}

Vector3 CameraPosition(platform::engine::Camera* camera) {
  return camera ? camera->transform().position() : Vector3();
}

}  // namespace

platform::engine::Camera* ThrowAiming::MainCamera() {
  // Looked up once and again only when it goes: finding the main camera is a
  // walk over the scene, too slow for every flush.
  if (!m_mainCamera) m_mainCamera = BattleCanvas::mainCamera();
  return m_mainCamera.Get();
}

platform::engine::Transform* ThrowAiming::circle() const {
  GameObject* object = m_Circle.Get();
  return object ? &object->transform() : nullptr;
}

JoyStick* ThrowAiming::joystick() const {
  GameObject* object = m_Joystick.Get();
  return object ? object->GetComponentInChildren<JoyStick>(true) : nullptr;
}

// Reuses an object of the template's name before making one, so successive aiming components share
// a single circle and line. The copy is given that exact name so the next search finds it.
GameObject* ThrowAiming::Shared(GameObject* objectTemplate) {
  if (objectTemplate == nullptr) return nullptr;
  if (GameObject* found = GameObject::Find(objectTemplate->name())) return found;
  GameObject* copy = platform::engine::Object::Instantiate(objectTemplate);
  if (copy) copy->SetName(objectTemplate->name());
  return copy;
}

void ThrowAiming::Start() {
  if (GameObject* stickTemplate = JoystickTemplate.Get()) {
    GameObject* copy = platform::engine::Object::Instantiate(stickTemplate);
    if (copy) {
      copy->transform().SetParent(&transform(), false);
      // A template kept inactive beside the component copies inactive; the stick runs.
      copy->SetActive(true);
      // Must come before the joystick() call, which searches inside m_Joystick. Once set, it also
      // stops Update from following the pointer.
      m_Joystick = copy;
      if (JoyStick* stick = joystick()) {
        platform::engine::ObjectRef<ThrowAiming> self(this);
        stick->BindInputDelegate([self](Vector2 value) {
          if (ThrowAiming* aiming = self.Get()) aiming->OnJoystickInput(value);
        });
        stick->BindLooseDelegate([self] {
          if (ThrowAiming* aiming = self.Get()) aiming->OnRelease();
        });
      }
    }
  }
  if (GameObject* found = Shared(CircleTemplate.Get())) {
    m_Circle = found;
    found->SetActive(false);
  }
  if (GameObject* found = Shared(LineTemplate.Get())) {
    auto* renderer = found->GetComponent<platform::engine::LineRenderer>();
    if (renderer == nullptr) renderer = found->GetComponentInChildren<platform::engine::LineRenderer>(true);
    m_Line = renderer;
    // Undoes OnDestroy, which leaves a shared line's renderer disabled.
    if (renderer) renderer->SetEnabled(true);
    found->SetActive(false);
  }
  m_LineHeights = kLineHeights;
}

void ThrowAiming::ShowAim(bool shown) {
  if (GameObject* object = m_Circle.Get()) object->SetActive(shown);
  if (platform::engine::LineRenderer* renderer = m_Line.Get()) renderer->gameObject()->SetActive(shown);
}

void ThrowAiming::StartAiming(Vector3 p, platform::engine::Bounds entry, float range) {
  m_StartPos = m_LastPos = {p.x, p.y, AimingZ};
  m_EntryArea = entry;
  m_Actived = true;
  m_InCancel = -1;
  // A hide still pending from the previous release would otherwise switch off the new aim.
  CancelInvoke(m_InactiveFuncName);
  if (platform::engine::LineRenderer* renderer = m_Line.Get()) renderer->gameObject()->SetActive(false);
  if (GameObject* object = m_Circle.Get()) {
    // The circle is flattened to match the view: range 5 with a ratio of 0.5 scales it to 5 by
    // 2.5.
    object->transform().localScale = {range, Transform3DTo2D::sceneYZratio() * range, 0.0f};
    object->SetActive(false);
    object->transform().SetPosition(m_StartPos);
    // Replaces the points left from the last aim before the line can be shown again.
    Draw(m_StartPos, m_StartPos);
  }
  CheckEntry();
}

void ThrowAiming::CheckEntry() {
  // Leaving the entry area works one way: coming back into it does not hide the aim, and only
  // StartAiming resets the state to -1.
  if (m_InCancel >= 0) return;
  Vector3 pointer = PointerWorld(MainCamera());
  // Flattened for the box test, so the entry area has to span z 0 to hold the pointer.
  pointer.z = 0.0f;
  if (Contains(m_EntryArea, pointer)) return;
  m_InCancel = 0;
  ShowAim(true);
}

void ThrowAiming::OnJoystickInput(Vector2 value) {
  if (!m_Actived || !m_Circle) return;
  // Full deflection reaches 10 units, with y squeezed by the ratio: a value of (0.5, 1) at ratio
  // 0.5 moves the end by (5, 5).
  const Vector3 end(m_StartPos.x + 10.0f * value.x, m_StartPos.y + 10.0f * value.y * Transform3DTo2D::sceneYZratio(),
                    m_StartPos.z);
  Flush(m_StartPos, end);
}

void ThrowAiming::Update() {
  if (!m_Actived || m_Joystick) return;
  const Vector3 pointer = PointerWorld(MainCamera());
  // Runs before CheckEntry, so on the frame the pointer leaves the entry area the aim only
  // appears; the target follows from the next frame.
  Flush(m_StartPos, {pointer.x, pointer.y, AimingZ});
  CheckEntry();
}

void ThrowAiming::Flush(Vector3 start, Vector3 end) {
  if (m_InCancel < 0) return;
  const float ratio = Transform3DTo2D::sceneYZratio();
  // The limit is applied in logic coordinates, where the area is a true circle; the view squeezes
  // y.
  Vector2 q = Transform3DTo2D::ViewPositionToLogicPosition(Vector2(end.x, end.y));
  const float radius = m_LimitArea.w;
  if (radius > 0.0f) {
    const Vector2 center = Transform3DTo2D::ViewPositionToLogicPosition(Vector2(m_LimitArea.x, m_LimitArea.y));
    const Vector2 off = q - center;
    const float distance = std::sqrt(off.x * off.x + off.y * off.y);
    // Pulls the target back onto the rim: with centre (0, 0) and radius 5, (6, 8) is 10 away and
    // becomes (3, 4). A radius of 0 means no limit, so there is no division by a zero distance.
    if (distance > radius) q = center + off * (radius / distance);
  }
  // Comes after the radius limit, so the scene has the last word on the target.
  if (GameLogic::GameScene* scene = GameLogic::GameScene::activedScene) q = scene->FixPositionInScene(q, 0.5f);
  // Back to view coordinates, with the unsqueezed y kept as depth: (3, 4) at ratio 0.5 becomes (3,
  // 2, 4).
  m_LastPos = {q.x, q.y * ratio, q.y};
  if (GameObject* object = m_Circle.Get()) {
    const Vector3 at = object->transform().position();
    const float lerp = std::clamp(CircleMoveLerp, 0.0f, 1.0f);
    // The circle covers a share of the remaining way per call, while m_LastPos already holds the
    // full target. EndAiming reports m_LastPos, so a lagging circle does not change the result.
    const Vector3 moved = at + (m_LastPos - at) * lerp;
    object->transform().SetPosition(moved);
    Draw(start, moved);
  }
  const Vector3 camera = CameraPosition(MainCamera());
  // Shifts the cancel area by the camera's movement since the last flush, so it keeps its place
  // relative to the camera: a camera going from x 2 to 5 moves the centre by 3.
  m_CancelArea.center = m_CancelArea.center + Vector3(camera.x - m_CancelOrg.x, camera.y - m_CancelOrg.y, 0.0f);
  m_CancelOrg = camera;
  // EndAiming clears the area to zero size: an empty area cancels nothing,
  // not even the one point it sits on.
  const bool hasArea = m_CancelArea.extents.x > 0.0f || m_CancelArea.extents.y > 0.0f;
  // Tests the raw end, not the limited target, so a cancel area beyond the throw radius can still
  // be reached.
  const bool inside = hasArea && Contains(m_CancelArea, {end.x, end.y, 0.0f});
  const int state = inside ? 1 : 0;
  // The callback or the switch below runs only when the state changes, not on every flush.
  if (state == m_InCancel) return;
  m_InCancel = state;
  // A callback replaces the default hiding: with one set, showing the aim over the cancel area is
  // left to it.
  if (m_CancelProxy) {
    // A copy: the callback may replace or drop the cancel area.
    auto proxy = m_CancelProxy;
    proxy(inside);
  } else {
    ShowAim(!inside);
  }
}

void ThrowAiming::Draw(Vector3 start, Vector3 end) {
  platform::engine::LineRenderer* renderer = m_Line.Get();
  if (renderer == nullptr) return;
  for (int k = 0; k < POINT_NUM; ++k) {
    // Dividing by one less than the point count makes t reach 1, so the last point lands on `end`.
    const float t = static_cast<float>(k) / static_cast<float>(POINT_NUM - 1);
    Vector3 point = start + (end - start) * t;
    point.y += AimingHeight * m_LineHeights[static_cast<size_t>(k)];
    m_LinePoints[static_cast<size_t>(k)] = point;
  }
  renderer->SetPositions(m_LinePoints.data(), POINT_NUM);
}

// Stops following the input but keeps the last target and state, which EndAiming still has to
// read. A hold time leaves the aim visible for that long.
void ThrowAiming::OnRelease() {
  m_Actived = false;
  if (AimingHoldTime > 0.0f) {
    Invoke(m_InactiveFuncName, AimingHoldTime, [this] { InactiveAiming(); });
  } else {
    ShowAim(false);
  }
}

Vector4 ThrowAiming::EndAiming() {
  OnRelease();
  m_CancelProxy = nullptr;
  m_CancelArea.extents = {};
  // w is 1 only for state 0: an aim that never left the entry area (-1) and one released over the
  // cancel area (1) both give 0.
  const Vector4 result(m_LastPos.x, m_LastPos.y, m_LastPos.z, m_InCancel == 0 ? 1.0f : 0.0f);
  m_LimitArea = {};
  return result;
}

void ThrowAiming::AddCancelArea(platform::engine::Bounds area, std::function<void(bool)> action) {
  m_CancelArea = area;
  m_CancelProxy = std::move(action);
  // The base for the camera shift in Flush, so movement before this call is not added to the new
  // area.
  m_CancelOrg = CameraPosition(MainCamera());
}

void ThrowAiming::SetLimitArea(Vector3 center, float radius) { m_LimitArea = {center.x, center.y, center.z, radius}; }

void ThrowAiming::OnDestroy() {
  GameObject* circleObject = m_Circle.Get();
  platform::engine::LineRenderer* renderer = m_Line.Get();
  if (DestroyRelatedObj) {
    if (circleObject) platform::engine::Object::Destroy(circleObject);
    if (renderer) platform::engine::Object::Destroy(renderer->gameObject());
    return;
  }
  // Left findable by name for the next aiming component.
  if (circleObject) {
    circleObject->SetActive(true);
    circleObject->transform().SetPosition(REMOVE_POS);
  }
  if (renderer) {
    // The object stays active while its renderer is off, so the line can be found without being
    // drawn.
    renderer->gameObject()->SetActive(true);
    renderer->SetEnabled(false);
  }
}

}  // namespace view
